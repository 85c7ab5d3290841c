#pragma once

// Qt only: the INI form of Qt's settings, which the settings key keeps its values in: where
// a file's values stand, and the file with one value set and every other byte kept.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// The file is read line by line, as Qt's settings read one without quoted or escaped text:
// a ';' starts a comment, a line "[name]" starts a group, "name=value" is a value of its
// group (the blanks around name and value are not theirs). The group "General", in any case,
// is ours, and so are the lines before the first group. Lines end at LF, CR LF or a lone
// CR. Every byte the layout does not name is kept as it is. The text must outlive the layout.
class IniLayout
{
public:
    explicit IniLayout(QByteArrayView text);

    // The text of the value; when a name stands twice, the last line counts, as in Qt.
    std::optional<QByteArrayView> value(QByteArrayView name) const;
    // The whole text with the value set: its text replaced, or a line added to the group.
    QByteArray withValue(QByteArrayView name, QByteArrayView value) const;

private:
    // One line of the text: [begin, end) without its line break, which ends at next.
    struct Line
    {
        qsizetype begin;
        qsizetype end;
        qsizetype next;
    };
    struct Entry
    {
        QByteArrayView name;
        qsizetype lineBegin;
        qsizetype valueBegin;
        qsizetype valueEnd;
    };

    static Line lineAt(QByteArrayView text, qsizetype begin);
    void readLine(const Line &line);
    const Entry *lastEntry(QByteArrayView name) const;
    QByteArray withLineAdded(QByteArrayView name, const QByteArray &line) const;

    QByteArrayView m_text;
    QByteArray m_lineBreak = "\n"; // the file's first, for the lines we add
    QList<Entry> m_entries;        // the values of our group, in the order of the file
    bool m_inGroup = true;
    qsizetype m_groupEnd = -1; // after the group's last line of a header or a value
    bool m_groupEndsWithoutBreak = false;
    bool m_hasText = false;
};
