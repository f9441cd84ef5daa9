/*
 * Builds the bash completion script of quillane-get from the option rows by filling the @NAME@
 * marks of fixed script texts. BashCompletionScript sorts each row's names into four groups: all
 * names, names whose value is a file, names whose value is left open, and names with fixed words.
 * It makes one case arm for the file group, one for the open group and one for each word row. It
 * then fills the main script with those arms, the group lists for its header and the quoted list
 * of every name. QuotedWordList keeps long word lists within the line width, and Filled replaces
 * every occurrence of each mark.
 */
#include "BashCompletion.h"

#include "OptionRows.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillane {

namespace {

std::vector<std::string> Names(const OptionRow& row)
{
    std::vector<std::string> names;
    // The short name, when a row has one, comes before the long one, as in "-j" then "--jobs".
    if (row.shortName) names.push_back(row.shortName);
    names.push_back(row.longName);
    return names;
}

std::string Joined(const std::vector<std::string>& words, const char* between)
{
    std::string text;
    // The separator goes only between words: {"-a", "--batch-file"} joined with " | " gives "-a |
    // --batch-file".
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

// The words in single quotes, broken into lines of at most about 100
// characters after the first's start column.
std::string QuotedWordList(const std::vector<std::string>& words, std::size_t column)
{
    constexpr std::size_t kWidth = 100;
    std::string text = "'";
    // The opening quote takes one column, so the first word starts one column past the given one.
    std::size_t at = column + 1;
    for (std::size_t n = 0; n < words.size(); ++n) {
        // A word moves to a new line when, with its space, it would pass column 100. At column 95,
        // a six-letter word would end at 102, so it starts a new line and ends at column 18.
        if (n > 0 && at + 1 + words[n].size() > kWidth) {
            text += "\n            ";
            at = 12;
        } else if (n > 0) {
            text += ' ';
            ++at;
        }
        text += words[n];
        at += words[n].size();
    }
    return text + "'";
}

// The script, with the rows' names and words in place of its @NAME@ marks.
// The arms of "case $prev in" stand at @VALUE_ARMS@, one for the options
// whose value is a file, one for those whose value is left to the user, then
// one for each option with words.
constexpr std::string_view kScript = R"bash(# bash completion for quillane-get, made from its table of options: the
# options, file names after @FILE_OPTIONS@,
# the fixed words after @WORD_OPTIONS@, and nothing for links, for
# the other options' values or after "--".
# Installed as completions/quillane-get, which bash-completion loads the first
# time the command is completed; sourcing it by hand works as well.

_quillane_get()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    if ((COMP_CWORD > 0)); then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    COMPREPLY=()

    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return 0
    done

    # With "=" among the word breaks (bash's default), --name=VALUE comes as
    # the three words "--name", "=" and the value.
    if [[ $cur == = && $prev == --?* ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --?* ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    case $prev in
@VALUE_ARMS@    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W @OPTIONS@ -- "$cur"))
    fi
}

complete -F _quillane_get quillane-get
)bash";

constexpr std::string_view kFileArm = R"bash(    @NAMES@)
        # Not in a completion bash started (a test calling the function):
        # compopt fails, and the names come back unquoted.
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
        return 0
        ;;
)bash";

constexpr std::string_view kNothingArm = R"bash(    @NAMES@)
        return 0
        ;;
)bash";

constexpr std::string_view kWordsArm = R"bash(    @NAMES@)
        COMPREPLY=($(compgen -W @WORDS@ -- "$cur"))
        return 0
        ;;
)bash";

// The column the word lists are broken from (QuotedWordList).
constexpr std::size_t kWordListColumn = 28;

// text with each "@NAME@" of marks in place of the mark.
std::string Filled(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string>> marks)
{
    std::string filled(text);
    for (const auto& [name, value] : marks) {
        const std::string mark = "@" + std::string(name) + "@";
        // The search resumes after the inserted value, so a value that holds its own mark is not
        // filled again and the loop ends.
        for (std::size_t at = filled.find(mark); at != std::string::npos; at = filled.find(mark, at + value.size()))
            filled.replace(at, mark.size(), value);
    }
    return filled;
}

}  // namespace

std::string BashCompletionScript()
{
    std::vector<std::string> all, files, nothing, withWords;
    std::string wordArms;
    for (const OptionRow& row : OptionRows()) {
        const std::vector<std::string> names = Names(row);
        all.insert(all.end(), names.begin(), names.end());
        // Rows without a value add only their names to the option list; the case arms are only for
        // values.
        if (!row.valueName) continue;
        if (row.hint == ValueHint::File) files.insert(files.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Nothing) nothing.insert(nothing.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Words) {
            withWords.insert(withWords.end(), names.begin(), names.end());
            // Each word row gets its own arm, because its words differ from every other row's.
            wordArms += Filled(kWordsArm, {{"NAMES", Joined(names, " | ")},
                                           {"WORDS", QuotedWordList(row.words, kWordListColumn)}});
        }
    }
    std::string arms;
    // An arm is made only when some option has that hint, so no arm is left with an empty list of
    // names.
    if (!files.empty()) arms += Filled(kFileArm, {{"NAMES", Joined(files, " | ")}});
    if (!nothing.empty()) arms += Filled(kNothingArm, {{"NAMES", Joined(nothing, " | ")}});
    return Filled(kScript, {{"FILE_OPTIONS", Joined(files, ", ")},
                            {"WORD_OPTIONS", Joined(withWords, ", ")},
                            {"VALUE_ARMS", arms + wordArms},
                            {"OPTIONS", QuotedWordList(all, kWordListColumn)}});
}

}  // namespace quillane
