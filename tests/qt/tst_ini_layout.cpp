// The INI layout on its own: which text is a value's, and what a file becomes with one
// value set. The settings key's suite (tst_settings) has the same rules from the file on disk.
#include "IniLayout.h"

#include <QTest>

#include <optional>

namespace {

// A missing value becomes the marker (none), while an empty value stays an empty array, so the two
// cases compare differently in the table.
QByteArray shown(const std::optional<QByteArrayView> &value)
{
    return value ? value->toByteArray() : QByteArray("(none)");
}

} // namespace

// Two table-driven tests of IniLayout: value reads a name's text from the ungrouped lines and the
// General group, and withValue writes one value into a file's bytes.
class TestIniLayout : public QObject
{
    Q_OBJECT

private slots:
    void valueOfAName_data();
    void valueOfAName();
    void withValue_data();
    void withValue();
};

// Each row gives a whole file's bytes, the name asked for and the expected value.
void TestIniLayout::valueOfAName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value"); // "(none)" when the name has no value of ours

    // The plainest case, a name under a [General] header.
    QTest::newRow("a value of the group")
        << QByteArray("[General]\nSpeed=700\n") << QByteArray("Speed") << QByteArray("700");
    // Space, tab, vertical tab and form feed are trimmed around both the name and the value, but
    // blanks inside the value stay, which gives 7 0 0.
    QTest::newRow("blanks around the name and the value are not theirs")
        << QByteArray("[General]\n \tSpeed \v= 7 0 0\t\f\n") << QByteArray("Speed") << QByteArray("7 0 0");
    // A semicolon after the value starts a comment, and the blank before it is trimmed too.
    QTest::newRow("a comment after the value")
        << QByteArray("[General]\nSpeed=700 ; wpm\n") << QByteArray("Speed") << QByteArray("700");
    // No blank is needed before the semicolon, and the text needs no final line break.
    QTest::newRow("a comment right after the value")
        << QByteArray("Speed=700;wpm") << QByteArray("Speed") << QByteArray("700");
    // A line whose first character is a semicolon is a comment, so its name is not found.
    QTest::newRow("a comment line") << QByteArray("[General]\n;Speed=700\n") << QByteArray("Speed")
                                    << QByteArray("(none)");
    // Blanks before the semicolon still make a comment line, so Speed=1 is skipped and the later
    // line gives 2.
    QTest::newRow("a comment line after blanks")
        << QByteArray("  ; Speed=1\nSpeed=2\n") << QByteArray("Speed") << QByteArray("2");
    // Only the first equals sign splits the name from the value.
    QTest::newRow("an equals sign in the value") << QByteArray("Note=a=b\n") << QByteArray("Note") << QByteArray("a=b");
    // An empty value is found as empty, not as missing.
    QTest::newRow("an empty value") << QByteArray("[General]\nSpeed=\n") << QByteArray("Speed") << QByteArray("");
    // A line without an equals sign holds no value, even when it starts with the name.
    QTest::newRow("lines without an equals sign")
        << QByteArray("[General]\nSpeed\nSpeed 700\n") << QByteArray("Speed") << QByteArray("(none)");
    // Names match case-sensitively, unlike group headers in a later row.
    QTest::newRow("names are compared as written")
        << QByteArray("[General]\nspeed=700\n") << QByteArray("Speed") << QByteArray("(none)");
    // When a name appears twice, the last line wins.
    QTest::newRow("a name twice: the last counts")
        << QByteArray("Speed=1\nSpeed=2\n") << QByteArray("Speed") << QByteArray("2");
    // Lines before any header count as General's, and the Window group's Speed is ignored.
    QTest::newRow("the lines before the first group are ours")
        << QByteArray("Speed=700\n[Window]\nSpeed=3\n") << QByteArray("Speed") << QByteArray("700");
    // A name found only in another group has no value.
    QTest::newRow("another group's value")
        << QByteArray("[Window]\nSpeed=3\n") << QByteArray("Speed") << QByteArray("(none)");
    // Header matching ignores case and blanks inside the brackets, as well as a comment after the
    // closing bracket.
    QTest::newRow("the group's name in another case, with blanks")
        << QByteArray("[ gEnErAl ] ; ours\nSpeed=700\n") << QByteArray("Speed") << QByteArray("700");
    // Qt's settings write a group of the name General so, apart from the values of no group.
    QTest::newRow("a group named %General")
        << QByteArray("[%General]\nSpeed=3\n") << QByteArray("Speed") << QByteArray("(none)");
    // A group given twice is one group: the first part's Speed is still found after another group
    // comes between.
    QTest::newRow("our group twice, the first part")
        << QByteArray("[General]\nSpeed=1\n[Window]\nSpeed=2\n[General]\nPosition=3\n") << QByteArray("Speed")
        << QByteArray("1");
    // A value in the second part of the repeated group is found as well.
    QTest::newRow("our group twice, the second part")
        << QByteArray("[General]\nSpeed=1\n[Window]\nPosition=2\n[General]\nPosition=3\n") << QByteArray("Position")
        << QByteArray("3");
    // With CR LF line ends, the CR is not part of the value.
    QTest::newRow("CR LF line ends") << QByteArray("[General]\r\nSpeed=700\r\nPosition=20\r\n") << QByteArray("Speed")
                                     << QByteArray("700");
    // A lone CR ends a line too, and the last line needs no break.
    QTest::newRow("lone CR line ends") << QByteArray("[General]\rSpeed=700\rPosition=20") << QByteArray("Position")
                                       << QByteArray("20");
    // A UTF-8 byte-order mark at the very start is skipped, so the first name still matches.
    QTest::newRow("a byte-order mark before the first name") << QByteArray("\xEF\xBB\xBF"
                                                                           "Speed=700\n")
                                                             << QByteArray("Speed") << QByteArray("700");
    // The key, not the layout, decides what is a number.
    QTest::newRow("a NUL inside the value") << QByteArray("Speed=7") + '\0' + "00\n"
                                            << QByteArray("Speed") << QByteArray("7") + '\0' + "00";
    // The layout works on bytes, so bytes that are not valid UTF-8 come back unchanged.
    QTest::newRow("bytes that are no text")
        << QByteArray("Note=\xFF\xFE\n") << QByteArray("Note") << QByteArray("\xFF\xFE");
    // A null QByteArray holds no lines, so nothing is found.
    QTest::newRow("an empty text") << QByteArray() << QByteArray("Speed") << QByteArray("(none)");
}

// The text is parsed afresh for each row, and the result of value is compared through shown.
void TestIniLayout::valueOfAName()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QCOMPARE(shown(IniLayout(text).value(name)), value);
}

// Every row sets Speed to 640, and the after column holds the whole expected file.
void TestIniLayout::withValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // with Speed set to 640

    // Only the value's bytes between the trimmed blanks and the comment are replaced, so " 700 "
    // becomes " 640 " and the spacing and comment stay.
    QTest::newRow("the value's text replaced, its blanks and comment kept")
        << QByteArray("[General]\nSpeed = 700 ; wpm\n") << QByteArray("[General]\nSpeed = 640 ; wpm\n");
    // An empty value gets its text written in place.
    QTest::newRow("an empty value replaced")
        << QByteArray("[General]\nSpeed=\n") << QByteArray("[General]\nSpeed=640\n");
    // The last occurrence is replaced, matching the rule by which value reads it.
    QTest::newRow("a name twice: the last replaced")
        << QByteArray("Speed=1\nSpeed=2\n") << QByteArray("Speed=1\nSpeed=640\n");
    // The Window group's Speed is left alone, and only General's line changes.
    QTest::newRow("another group's value of the name kept") << QByteArray("[Window]\nSpeed=3\n[General]\nSpeed=700\n")
                                                            << QByteArray("[Window]\nSpeed=3\n[General]\nSpeed=640\n");

    // A missing value gets a line where Qt's settings would list it, in the file's line break.
    QTest::newRow("added before the first name that sorts after it")
        << QByteArray("[General]\nAlpha=1\nZulu=2\n") << QByteArray("[General]\nAlpha=1\nSpeed=640\nZulu=2\n");
    // The new line goes right after Alpha=1, before the blank line, so the blank line still
    // separates the groups.
    QTest::newRow("added after the group's last value")
        << QByteArray("[General]\nAlpha=1\n\n[Window]\nWidth=574\n")
        << QByteArray("[General]\nAlpha=1\nSpeed=640\n\n[Window]\nWidth=574\n");
    // A comment following the last value stays below the new line.
    QTest::newRow("added after the last value, not after a comment that follows it")
        << QByteArray("[General]\nAlpha=1\n; end\n") << QByteArray("[General]\nAlpha=1\nSpeed=640\n; end\n");
    // The line joins the last [General] part in the file.
    QTest::newRow("added to the last part of a group given twice")
        << QByteArray("[General]\nAlpha=1\n[Window]\nWidth=574\n[General]\nBeta=2\n")
        << QByteArray("[General]\nAlpha=1\n[Window]\nWidth=574\n[General]\nBeta=2\nSpeed=640\n");
    // A header with no values gets the line directly beneath it.
    QTest::newRow("added under the header of an empty group")
        << QByteArray("[General]\n[Window]\nWidth=574\n") << QByteArray("[General]\nSpeed=640\n[Window]\nWidth=574\n");
    // Lines before the first header are General's, so the value joins them instead of getting a
    // new header.
    QTest::newRow("added to the lines before the first group")
        << QByteArray("Alpha=1\n[Window]\nWidth=574\n") << QByteArray("Alpha=1\nSpeed=640\n[Window]\nWidth=574\n");
    // The break is taken from the file, CR LF here, both between lines and after the new one.
    QTest::newRow("added with CR LF") << QByteArray("[General]\r\nAlpha=1\r\n")
                                      << QByteArray("[General]\r\nAlpha=1\r\nSpeed=640\r\n");
    // A lone CR is copied the same way.
    QTest::newRow("added with a lone CR")
        << QByteArray("[General]\rAlpha=1\r") << QByteArray("[General]\rAlpha=1\rSpeed=640\r");
    // With no final break, one is put before the new line and none after it, so the file still
    // ends without a break.
    QTest::newRow("added after a last line without a break")
        << QByteArray("[General]\nAlpha=1") << QByteArray("[General]\nAlpha=1\nSpeed=640");
    // The same holds when the file has no header at all.
    QTest::newRow("added after the one line of a file without a break")
        << QByteArray("Alpha=1") << QByteArray("Alpha=1\nSpeed=640");
    // With no General part, a new header and the value go at the end after one blank line.
    QTest::newRow("a group of its own after the others, a blank line between")
        << QByteArray("[Window]\nWidth=574\n") << QByteArray("[Window]\nWidth=574\n\n[General]\nSpeed=640\n");
    // The percent-prefixed group does not count as General, so a real one is added.
    QTest::newRow("a group of its own beside a group named %General")
        << QByteArray("[%General]\nSpeed=3\n") << QByteArray("[%General]\nSpeed=3\n\n[General]\nSpeed=640\n");
    // A last line without a break first gets one, then the blank line and the new group follow.
    QTest::newRow("a group of its own after a comment without a break")
        << QByteArray("; by hand") << QByteArray("; by hand\n\n[General]\nSpeed=640\n");
    // When the file already ends in blank lines, the header follows them with no extra blank line.
    QTest::newRow("a group of its own after blank lines")
        << QByteArray("\n\n") << QByteArray("\n\n[General]\nSpeed=640\n");
    // The byte-order mark stays in front, and the group follows it directly.
    QTest::newRow("a group of its own after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[General]\nSpeed=640\n");
    // An empty text becomes only the new group, with LF as the break when the file offers none.
    QTest::newRow("an empty text") << QByteArray() << QByteArray("[General]\nSpeed=640\n");
}

// Speed is written as 640 and the bytes are compared whole; the result is then parsed again and
// must read back 640, so writing and reading follow the same rules.
void TestIniLayout::withValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QByteArray written = IniLayout(before).withValue("Speed", "640");
    QCOMPARE(written, after);
    QCOMPARE(shown(IniLayout(written).value("Speed")), QByteArray("640"));
}

// This main creates no application object, since these tests touch only byte arrays.
QTEST_APPLESS_MAIN(TestIniLayout)

#include "tst_ini_layout.moc"
