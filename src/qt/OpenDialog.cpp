#include "OpenDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTreeView>

#include <algorithm>

namespace {

// The width an item of the view needs to show the widest of the texts in full, after an
// icon where it has one.
int itemWidthFor(const QAbstractItemView &view, const QStringList &texts, bool withIcon)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    option.features = QStyleOptionViewItem::HasDisplay;
    if (withIcon) {
        const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    }
    int width = 0;
    for (const QString &text : texts) {
        option.text = text;
        width
            = std::max(width, view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width());
    }
    return width;
}

// The widest texts of the file list's columns for plain files, written as the dialog writes
// them: a name of 32 letters, sizes up to a gigabyte, the types of texts and folders, dates.
QList<QStringList> widestFileDetails()
{
    const QStringList names = {QString(32, QLatin1Char('x'))};
    const QLocale locale = QLocale::system();
    QStringList sizes = {locale.formattedDataSize(1023)};
    for (qint64 unit = 1024; unit <= qint64(1024) * 1024 * 1024; unit *= 1024)
        sizes << locale.formattedDataSize(unit * 1023 + unit * 99 / 100);
    const QStringList types = {QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
                               QCoreApplication::translate("QAbstractFileIconProvider", "Folder")};
    QStringList dates;
    for (int month = 1; month <= 12; ++month)
        dates << locale.toString(QDateTime(QDate(2000, month, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
    return {names, sizes, types, dates};
}

// Qt sizes the file list's columns for short dates and sizes, and the dialog for none of
// them, and it brings back the column widths of the last use: before the dialog shows, each
// column grows to what its texts need, a wider one is left as it is, and the dialog grows to
// what its columns need.
void fitFileDialogToColumns(QFileDialog &dialog)
{
    auto view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    const QList<QStringList> details = widestFileDetails();
    int lastShown = -1;
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            lastShown = header->logicalIndex(visual);
    }
    int needed = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int width
            = std::max(header->sectionSizeHint(column), itemWidthFor(*view, details.value(column), column == 0));
        // The last column stretches over whatever room the view has.
        if (column == lastShown && header->stretchLastSection()) {
            needed += width;
            continue;
        }
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
        needed += header->sectionSize(column);
    }
    // A folder of many files brings a scroll bar, which must not cut the last column.
    QScrollBar *scrollBar = view->verticalScrollBar();
    const int room = view->viewport()->width() + (scrollBar->isVisible() ? scrollBar->width() : 0);
    const int missing = needed + scrollBar->sizeHint().width() - room;
    if (missing <= 0)
        return;
    // Only the size: after this the dialog places itself over the window and on the screen.
    int width = dialog.width() + missing;
    if (const QScreen *screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}

// Fits the dialog each time it shows, after its layout and before it reaches the screen.
class FileDialogFit : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            fitFileDialogToColumns(*static_cast<QFileDialog *>(watched));
        return false;
    }
};

// The file name box's completion list is a window of its own, beside the dialog. Return,
// pressed while it is up, accepts the dialog and leaves the list open, over the main window,
// where it would take the next click; so whatever popup the dialog leaves is closed.
void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->hide();
        if (QApplication::activePopupWidget() == popup)
            break; // it will not go
    }
}

// Qt's file dialog keeps state of its own (folders visited, column widths, the view) in
// QtProject.conf among the user's settings: read when a dialog is made, written when it is
// destroyed, shown or not. This program keeps nothing but its two values, so that file is
// looked for where no file can be: nothing is read, and the write fails without a word. Made
// once, the dialog still keeps its state for the run. No settings of ours go through QSettings.
QWidget *withoutStateOfItsOwn(QWidget *parent)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    return parent;
}

} // namespace

const QString OpenDialog::TextFiles = QStringLiteral("Pliki textowe (*.txt)");
const QString OpenDialog::AllFiles = QStringLiteral("Wszystkie pliki (*.*)");

OpenDialog::OpenDialog(QWidget *parent)
    : QFileDialog(withoutStateOfItsOwn(parent))
{
    setObjectName(QStringLiteral("od1"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({TextFiles, AllFiles});
    selectNameFilter(TextFiles);
    setDefaultSuffix(QStringLiteral("txt"));
    setSizeGripEnabled(true);
    installEventFilter(new FileDialogFit(this));
    // "*.*" means every file where this list comes from; here it would match only names
    // with a dot, so that entry lifts the pattern altogether.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString &filter) {
        if (filter != AllFiles)
            return;
        if (auto model = findChild<QFileSystemModel *>())
            model->setNameFilters({});
    });
}

std::optional<std::u16string> OpenDialog::Execute()
{
    const QString workingDirectory = QDir::currentPath();
    const bool accepted = exec() == QDialog::Accepted;
    closePopups();
    QDir::setCurrent(workingDirectory);
    if (!accepted || selectedFiles().isEmpty())
        return std::nullopt;
    return selectedFiles().constFirst().toStdU16String();
}
