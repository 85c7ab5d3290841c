/*
 * Builds the main window, binds its widgets and the four commands, and runs playback through Host,
 * which lends the engine the text box, the position slider and the word label. Play runs the
 * engine's loop inside the button's handler, and Host::pumpEvents keeps the window alive
 * meanwhile. fmMainState is shared by every command, so Delay set by the speed slider and
 * StopPressed set by Stop or a close reach a running loop. Settings are restored in FormCreate and
 * saved by closeEvent through FormClose.
 */
#include "fmMain.h"
#include "ui_fmMain.h"

#include "Application.h"
#include "Commands.h"
#include "Pacer.h"
#include "SettingsStore.h"
#include "SpeedValues.h"
#include "TextLoader.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScreen>

#include <thread>

namespace {

// Shared by the commands for the life of the process, as the cursor and the stop request
// must be when a Play runs nested inside another.
PlaybackState fmMainState;

// filterSelected compares the chosen filter with AllFiles, so this text must stay identical to the
// entry given to setNameFilters.
const QString TextFiles = QStringLiteral("Pliki textowe (*.txt)");
const QString AllFiles = QStringLiteral("Wszystkie pliki (*.*)");

struct CommandEntry {
    const char *name;
    const char *caption;
    int imageIndex;
    void (TForm8::*execute)();
};

// setUpCommands takes akOpen to akStop by index 0 to 3, so the rows must keep this order;
// imageIndex counts into GlyphFiles, so Play's 3 picks 3-play.png.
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

} // namespace

// The window as the engine sees it.
class TForm8::Host : public PlaybackHost
{
public:
    explicit Host(Ui::TForm8 &ui) : ui(ui) {}

    // Restarting the pacer times the first word from the press of Play rather than from an earlier
    // run.
    void startRun() { pacer.restart(); }

    // The view borrows the buffer of the string m1 returns by reference; nothing is copied.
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
        // The text is set first, then the thread sleeps until the word is due, and repaint paints
        // it at once, because no event loop runs during the sleep to deliver an ordinary update.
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

// Members are built in declaration order: ui, then Host, which keeps a reference to *ui, then
// Playback, which needs the Host.
TForm8::TForm8(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm8>())
    , m_host(std::make_unique<Host>(*ui))
    , m_playback(fmMainState, *m_host)
{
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
        // The member pointer is captured by value, so the lambda does not depend on the loop
        // variable.
        connect(command, &Command::Execute, this, reported([this, execute = entry.execute] { (this->*execute)(); }));
    }
    // These positions match CommandTable's rows.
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
    // The Qt dialog is required because the filterSelected handler looks for its QFileSystemModel,
    // which a native dialog does not have.
    od1->setOption(QFileDialog::DontUseNativeDialog);
    od1->setFileMode(QFileDialog::ExistingFile);
    od1->setAcceptMode(QFileDialog::AcceptOpen);
    od1->setNameFilters({TextFiles, AllFiles});
    od1->selectNameFilter(TextFiles);
    od1->setDefaultSuffix(QStringLiteral("txt"));
    od1->setSizeGripEnabled(true);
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
    // Whatever the dialog leaves as the current directory, the process gets back the one it had
    // before.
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
    // The loader is given the text box's capacity as a limit.
    ui->m1->setText(TextLoader::loadTextFile(path, ui->m1->capacity()));
    ui->sb1->setSimpleText(QStringLiteral("Dokument") + path);
}

void TForm8::akPlayExecute()
{
    m_host->startRun();
    m_playback.akPlayExecute();
    // A close that arrived during the run set m_closeWhenStopped; if a nested Play returns while
    // an outer one still runs, isPlaying is still true and the close waits for the outer one.
    if (m_closeWhenStopped && !m_playback.isPlaying()) {
        // Cleared before close so that closeEvent runs FormClose and accepts; while the flag is
        // set, repeated close requests during playback skip FormClose.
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
    // This runs while the text box is still empty, so a stored position may widen tbM's range.
    SettingsStore::restore(*ui->tbSpeed, *ui->tbM);
}

void TForm8::FormShow()
{
    // Recomputes Delay and the words-per-minute caption from the restored speed.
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
    // Delay goes into the shared state, so a running playback uses the new speed from its next
    // word.
    fmMainState.Delay = SpeedValues::delayFor(ui->tbSpeed->Position());
    ui->lWPM->setText(QString::fromStdString(SpeedValues::speedCaption(ui->tbSpeed->Position())));
}

void TForm8::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, such as those from the window system, skip the centring and
    // FormShow; only a show requested by the program runs them.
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
        // The engine sees StopPressed after the current word, Play returns, and akPlayExecute then
        // closes the window.
        fmMainState.StopPressed = true;
        event->ignore();
        return;
    }
    event->accept();
}

void TForm8::centreOnScreen()
{
    // screen() can be null, and then the window stays where it is.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
