// A title known as plain text, written as a page writes it: the naming rules'
// decoding gives the text back, whatever references it seems to hold.

#include "retrieval/CharacterReferences.h"
#include "retrieval/PageTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {
namespace {

TEST(PageTitle, OfPlainTextDecodesToTheTextAgain)
{
    for (const std::string text : {"Tom & Jerry", "&amp; &lt;b&gt; &#38; &", "caf\xc3\xa9 &eacute;", "", "&&"}) {
        const PageTitle title = PageTitle::OfPlainText(text);
        EXPECT_EQ(DecodeCharacterReferences(title.Written()), Utf8ToString(text)) << text;
    }
    EXPECT_EQ(PageTitle::OfPlainText("Tom & Jerry").Written(), u"Tom &amp; Jerry");
}

}  // namespace
}  // namespace quillane
