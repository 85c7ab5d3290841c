#include "fmMain.h"
#include "ui_fmMain.h"

#include "Application.h"
#include "Commands.h"
#include "Pacer.h"
#include "SettingsStore.h"
#include "SpeedValues.h"
#include "TextLoader.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <thread>

namespace {

// Shared by the commands for the life of the process, as the cursor and the stop request
// must be when a Play runs nested inside another.
PlaybackState fmMainState;

const QString TextFiles = QStringLiteral("Pliki textowe (*.txt)");
const QString AllFiles = QStringLiteral("Wszystkie pliki (*.*)");

struct CommandEntry {
    const char *name;
    const char *caption;
    int imageIndex;
    void (TForm8::*execute)();
};

const CommandEntry CommandTable[] = {
    {"akOpen", "Open", 0, &TForm8::akOpenExecute},
    {"akPlay", "Play", 3, &TForm8::akPlayExecute},
    {"akPause", "Pause", 2, &TForm8::akPauseExecute},
    {"akStop", "Stop", 1, &TForm8::akStopExecute},
};

const char *const GlyphFiles[] = {":/glyphs/0-open.png", ":/glyphs/1-stop.png", ":/glyphs/2-pause.png",
                                  ":/glyphs/3-play.png"};

QFont pixelFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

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
        width = std::max(width, view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width());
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
        const int width = std::max(header->sectionSizeHint(column), itemWidthFor(*view, details.value(column), column == 0));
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

// Qt takes a window built on a plain QWidget for a pane of some other window ("filler" to
// screen readers); ours is a top-level window with a title, a frame.
QAccessibleInterface *accessibleForm(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm8") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

// The window as the engine sees it.
class TForm8::Host : public PlaybackHost
{
public:
    explicit Host(Ui::TForm8 &ui) : ui(ui) {}

    void startRun() { pacer.restart(); }

    std::u16string_view text() override
    {
        const QString &text = ui.m1->Text();
        return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
    }

    int positionMaximum() override { return ui.tbM->maximum(); }
    int position() override { return ui.tbM->Position(); }
    void setPosition(int position) override { ui.tbM->setPosition(position); }

    void showWord(std::u16string_view word) override
    {
        ui.lWord->setText(QString::fromUtf16(word.data(), static_cast<qsizetype>(word.size())));
        std::this_thread::sleep_until(pacer.wordDue(Pacer::Clock::now()));
        ui.lWord->repaint();
    }

    void wait(int milliseconds) override
    {
        std::this_thread::sleep_until(pacer.waitEnd(Pacer::Clock::now(), std::chrono::milliseconds(milliseconds)));
    }

    // A quit request met here is only recorded: the main loop ends when Play has returned.
    void pumpEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

private:
    Ui::TForm8 &ui;
    Pacer pacer;
};

TForm8::TForm8(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm8>())
    , m_host(std::make_unique<Host>(*ui))
    , m_playback(fmMainState, *m_host)
{
    // Before setupUi, whose title change makes an active screen reader ask for the window.
    static const bool accessibleFormInstalled = (QAccessible::installFactory(accessibleForm), true);
    Q_UNUSED(accessibleFormInstalled);
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(574, 399);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(pixelFont(QStringLiteral("Tahoma"), 11));
    ui->lWord->setFont(pixelFont(QStringLiteral("Times New Roman"), 48));

    setUpCommands();
    setUpFileDialog();
    chooseFile = [this] { return runFileDialog(); };

    connect(ui->m1, &Memo::Changed, this, reported([this] { m1Change(); }));
    connect(ui->tbSpeed, &TrackBar::Changed, this, reported([this] { tbSpeedChange(); }));
    connect(ui->tbM, &TrackBar::Changed, this, reported([this] { tbSpeedChange(); }));

    FormCreate();
}

TForm8::~TForm8() = default;

void TForm8::setUpCommands()
{
    ImageList1 = new ImageList(QSize(26, 26), this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    for (const char *file : GlyphFiles)
        ImageList1->add(QIcon(QString::fromLatin1(file)));

    ActionList1 = new ActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ActionList1->setImages(ImageList1);
    for (const CommandEntry &entry : CommandTable) {
        Command *command = ActionList1->add(QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption),
                                            entry.imageIndex);
        connect(command, &Command::Execute, this, reported([this, execute = entry.execute] { (this->*execute)(); }));
    }
    akOpen = ActionList1->commands().at(0);
    akPlay = ActionList1->commands().at(1);
    akPause = ActionList1->commands().at(2);
    akStop = ActionList1->commands().at(3);

    ui->btnOpen->setCommand(akOpen, ImageList1->glyphSize());
    ui->btnStop->setCommand(akStop, ImageList1->glyphSize());
    ui->SpeedButton1->setCommand(akPlay, ImageList1->glyphSize());
    ui->SpeedButton2->setCommand(akPause, ImageList1->glyphSize());
}

void TForm8::setUpFileDialog()
{
    od1 = new QFileDialog(this);
    od1->setObjectName(QStringLiteral("od1"));
    od1->setOption(QFileDialog::DontUseNativeDialog);
    od1->setFileMode(QFileDialog::ExistingFile);
    od1->setAcceptMode(QFileDialog::AcceptOpen);
    od1->setNameFilters({TextFiles, AllFiles});
    od1->selectNameFilter(TextFiles);
    od1->setDefaultSuffix(QStringLiteral("txt"));
    od1->setSizeGripEnabled(true);
    od1->installEventFilter(new FileDialogFit(od1));
    // "*.*" means every file where this list comes from; here it would match only names
    // with a dot, so that entry lifts the pattern altogether.
    connect(od1, &QFileDialog::filterSelected, this, [this](const QString &filter) {
        if (filter != AllFiles)
            return;
        if (auto model = od1->findChild<QFileSystemModel *>())
            model->setNameFilters({});
    });
}

QString TForm8::runFileDialog()
{
    const QString workingDirectory = QDir::currentPath();
    const bool accepted = od1->exec() == QDialog::Accepted;
    QDir::setCurrent(workingDirectory);
    if (!accepted || od1->selectedFiles().isEmpty())
        return QString();
    return od1->selectedFiles().constFirst();
}

void TForm8::akOpenExecute()
{
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    openFile(path);
}

// The status bar names the file only after its text is in the text box.
void TForm8::openFile(const QString &path)
{
    ui->m1->setText(TextLoader::loadTextFile(path, Memo::Capacity));
    ui->sb1->setSimpleText(QStringLiteral("Dokument") + path);
}

void TForm8::akPlayExecute()
{
    m_host->startRun();
    m_playback.akPlayExecute();
    if (m_closeWhenStopped && !m_playback.isPlaying()) {
        m_closeWhenStopped = false;
        close();
    }
}

void TForm8::akPauseExecute()
{
    m_playback.akPauseExecute();
}

void TForm8::akStopExecute()
{
    m_playback.akStopExecute();
}

bool TForm8::isPlaying() const
{
    return m_playback.isPlaying();
}

const PlaybackState &TForm8::playbackState()
{
    return fmMainState;
}

void TForm8::FormCreate()
{
    SettingsStore::restore(*ui->tbSpeed, *ui->tbM);
}

void TForm8::FormShow()
{
    tbSpeedChange();
}

// A failed save is reported, and the window closes all the same: a settings folder that
// cannot be written must not make the program impossible to leave.
void TForm8::FormClose()
{
    try {
        SettingsStore::save(*ui->tbSpeed, *ui->tbM);
    } catch (...) {
        Application::reportCurrentException();
    }
}

void TForm8::m1Change()
{
    ui->tbM->setMaximumPosition(static_cast<int>(ui->m1->textLength()));
    ui->tbM->setTickInterval(SpeedValues::positionTickInterval(ui->tbM->maximum()));
}

void TForm8::tbSpeedChange()
{
    fmMainState.Delay = SpeedValues::delayFor(ui->tbSpeed->Position());
    ui->lWPM->setText(QString::fromStdString(SpeedValues::speedCaption(ui->tbSpeed->Position())));
}

void TForm8::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shown) {
        centreOnScreen();
        m_shown = true;
    }
    FormShow();
}

// While a playback runs, the close is held back until Play has returned, so the window
// never vanishes under a running loop; the playback ends after the current word.
void TForm8::closeEvent(QCloseEvent *event)
{
    if (!m_closeWhenStopped)
        FormClose();
    if (m_playback.isPlaying()) {
        m_closeWhenStopped = true;
        fmMainState.StopPressed = true;
        event->ignore();
        return;
    }
    event->accept();
}

void TForm8::centreOnScreen()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
