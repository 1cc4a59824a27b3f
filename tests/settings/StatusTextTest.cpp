/*
 * Table-driven tests of how a stored "ICON_" status value is parsed by ParseStatusIconKey and
 * written back by StatusIconKeyText, plus the limits of SplitStatusText and StatusTextPiece. Each
 * KeyCase row gives the stored text, the expected defined flag, description and icon file, and the
 * text written for entry 5. The row's name becomes the test instance name.
 */
#include <gtest/gtest.h>

#include "settings/Settings.h"

using namespace calvora;

namespace {

// How a stored "ICON_" value reads, and how it is written back.
struct KeyCase {
    const char *name;
    const char *stored;
    // Rows expect false whenever the stored text has no comma, whatever else it holds.
    bool defined;
    const char *description;
    const char *iconFile;
    const char *written;  // StatusIconKeyText for entry 5
};

// The rows fix these rules. A comma is needed for a defined key, and pieces after the third are
// dropped. Blanks and control characters around a piece are trimmed, but inner blanks stay. An
// empty icon drops its trailing ", " part, while an empty description keeps its place, e.g.
// "5,,lost.png" writes "5, , lost.png".
const KeyCase kKeyCases[] = {
    {"Empty", "", false, "", "", ""},
    {"NoCommaIsUndefined", "5 Lost lost.png", false, "", "", ""},
    {"HashNumberIsUndefined", "#5", false, "", "", ""},
    {"DescriptionOnly", "5, Lost", true, "Lost", "", "5, Lost"},
    {"DescriptionAndIcon", "5, Lost, lost.png", true, "Lost", "lost.png", "5, Lost, lost.png"},
    {"NoBlanksAfterCommas", "5,Lost,lost.png", true, "Lost", "lost.png", "5, Lost, lost.png"},
    {"ExtraPiecesAreDropped", "5, Lost, lost.png, x, y", true, "Lost", "lost.png", "5, Lost, lost.png"},
    {"BlanksAndControlCharactersTrimmed", " 5 ,\t\x01Lost\x1f , lost.png \x7f\r\n", true, "Lost", "lost.png",
     "5, Lost, lost.png"},
    {"InnerBlanksKept", "5, Lost  and found , my icon.png", true, "Lost  and found", "my icon.png",
     "5, Lost  and found, my icon.png"},
    {"TrailingCommaGivesEmptyDescription", "5,", true, "", "", "5, "},
    {"EmptyDescriptionWithIcon", "5,,lost.png", true, "", "lost.png", "5, , lost.png"},
    {"OnlyCommas", ",,,,,,,,,,,,,,,", true, "", "", "5, "},
};

class StatusIconKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StatusIconKeys, ReadAndWriteBack)
{
    const KeyCase &c = GetParam();
    const StatusIconKey key = ParseStatusIconKey(QString::fromLatin1(c.stored));
    EXPECT_EQ(key.defined, c.defined);
    EXPECT_EQ(key.description.toStdString(), c.description);
    EXPECT_EQ(key.iconFile.toStdString(), c.iconFile);
    EXPECT_EQ(StatusIconKeyText(5, key).toStdString(), c.written);
}

// gtest needs each instance name to be unique and made of letters, digits or underscores; the
// lambda uses the row's name field.
INSTANTIATE_TEST_SUITE_P(Settings, StatusIconKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StatusText, SplitKeepsAtMostTenPieces)
{
    // Twelve pieces go in, and the last one kept is "9", so pieces 10 and 11 are dropped.
    const QStringList pieces = SplitStatusText(QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11"));
    EXPECT_EQ(pieces.size(), kStatusTextPieces);
    EXPECT_EQ(pieces.last(), QStringLiteral("9"));
    // "3, Other" has pieces 0 and 1 only; index 2 and index -1 both give an empty string.
    EXPECT_EQ(StatusTextPiece(QStringLiteral("3, Other"), 2), QString());
    EXPECT_EQ(StatusTextPiece(QStringLiteral("3, Other"), -1), QString());
}

}  // namespace
