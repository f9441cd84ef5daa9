/*
 * Builds the bash completion script for quillane-get from OptionRows(), so a row added to the
 * option table is completed with no edit here. Every row's names are offered after a word starting
 * with '-'. A row that takes a value also gets a case arm on the previous word, chosen by its
 * hint: file names, nothing, or the row's own fixed words.
 */
#include "BashCompletion.h"

#include "OptionRows.h"

#include <string>
#include <vector>

namespace quillane {

namespace {

std::vector<std::string> Names(const OptionRow& row)
{
    std::vector<std::string> names;
    if (row.shortName) names.push_back(row.shortName);
    names.push_back(row.longName);
    return names;
}

// Puts `between` only between words, never before the first: {"-a", "--batch-file"} with " | "
// gives "-a | --batch-file", a case pattern. No words give "".
std::string Joined(const std::vector<std::string>& words, const char* between)
{
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

// The words in single quotes, broken into lines of at most about 100
// characters after the first's start column.
std::string QuotedWordList(const std::vector<std::string>& words, std::size_t column)
{
    constexpr std::size_t kWidth = 100;
    std::string text = "'";
    std::size_t at = column + 1;
    for (std::size_t n = 0; n < words.size(); ++n) {
        // `at` is the column the next character lands on, and the opening quote takes `column`. A
        // word after the first moves to a new line when it and its space would pass column 100: at
        // 95, a six-letter word gives 95 + 1 + 6 = 102. The first word never moves, however long.
        if (n > 0 && at + 1 + words[n].size() > kWidth) {
            // The break falls inside the single quotes. compgen -W splits its list on IFS, whose
            // default holds newline, so the words offered stay the same.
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

}  // namespace

std::string BashCompletionScript()
{
    std::vector<std::string> all, files, nothing, withWords;
    std::string words;
    for (const OptionRow& row : OptionRows()) {
        const std::vector<std::string> names = Names(row);
        all.insert(all.end(), names.begin(), names.end());
        // Flags appear only in `all`. A valued row joins one hint list, as its hint has one value,
        // so no name lands in two arms.
        if (!row.valueName) continue;
        if (row.hint == ValueHint::File) files.insert(files.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Nothing) nothing.insert(nothing.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Words) withWords.insert(withWords.end(), names.begin(), names.end());
        if (row.hint == ValueHint::Words)
            words += "    " + Joined(names, " | ") + ")\n" +
                     "        COMPREPLY=($(compgen -W " + QuotedWordList(row.words(), 28) + " -- \"$cur\"))\n"
                     "        return 0\n"
                     "        ;;\n";
    }
    std::string script =
        "# bash completion for quillane-get, made from its table of options: the\n"
        "# options, file names after " + Joined(files, ", ") + ",\n"
        "# the fixed words after " + Joined(withWords, ", ") + ", and nothing for links, for\n"
        "# the other options' values or after \"--\".\n"
        "# Installed as completions/quillane-get, which bash-completion loads the first\n"
        "# time the command is completed; sourcing it by hand works as well.\n"
        "\n"
        "_quillane_get()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
        "    if ((COMP_CWORD > 0)); then\n"
        "        prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    fi\n"
        "    COMPREPLY=()\n"
        "\n"
        "    local i\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        [[ ${COMP_WORDS[i]} == -- ]] && return 0\n"
        "    done\n"
        "\n"
        "    # With \"=\" among the word breaks (bash's default), --name=VALUE comes as\n"
        "    # the three words \"--name\", \"=\" and the value.\n"
        "    if [[ $cur == = && $prev == --?* ]]; then\n"
        "        cur=\n"
        "    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --?* ]]; then\n"
        "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
        "    fi\n"
        "\n"
        "    case $prev in\n";
    // The file and no-completion arms are written only when some row needs them, since an arm with
    // no names would leave bash an empty pattern. In the file arm, IFS set to a newline keeps a
    // name with spaces as one completion.
    if (!files.empty())
        script += "    " + Joined(files, " | ") + ")\n" +
                  "        # Not in a completion bash started (a test calling the function):\n"
                  "        # compopt fails, and the names come back unquoted.\n"
                  "        compopt -o filenames 2>/dev/null\n"
                  "        local IFS=$'\\n'\n"
                  "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                  "        return 0\n"
                  "        ;;\n";
    if (!nothing.empty())
        script += "    " + Joined(nothing, " | ") + ")\n" +
                  "        return 0\n"
                  "        ;;\n";
    // Reached when no arm matched the previous word: a current word starting with '-' is offered
    // every option name, and anything else, a link included, gets no completions.
    return script + words +
           "    esac\n"
           "\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W " + QuotedWordList(all, 28) + " -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "\n"
           "complete -F _quillane_get quillane-get\n";
}

}  // namespace quillane
