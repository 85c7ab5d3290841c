#include "fmMain.h"
#include "ui_fmMain.h"

#include "Application.h"
#include "Commands.h"
#include "OpenDialog.h"
#include "Strings.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QScreen>

namespace {

const char *const GlyphFiles[]
    = {":/glyphs/0-open.png", ":/glyphs/1-stop.png", ":/glyphs/2-pause.png", ":/glyphs/3-play.png"};

QFont pixelFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

// Qt takes a window built on a plain QWidget for a pane of some other window ("filler" to
// screen readers); ours is a top-level window with a title, a frame.
QAccessibleInterface *accessibleForm(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm8") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TForm8::TForm8(const StandIns &standIns)
    : ui(std::make_unique<Ui::TForm8>())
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
    // The window opens with the focus where typing and pasting go, the first of the tab order.
    // Left to itself, Qt would give it to the first control made that takes it: tbM.
    ui->m1->setFocus();

    openDialog = new OpenDialog(this);
    m_system.loop.setMainWindow(this);
    FileChooser *od1 = standIns.od1 != nullptr ? standIns.od1 : openDialog;
    SettingsKey &settingsKey = standIns.settings != nullptr ? *standIns.settings : m_system.registry;
    bind({ui->tbM, ui->tbSpeed, ui->lWord, ui->lWPM, ui->m1, ui->sb1, od1},
         {m_system.files, m_system.ansiCodePage, settingsKey, Application::errorReport(), m_system.loop, *this});
    setUpCommands();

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
        Command *command = ActionList1->add(toQString(entry.name), toQString(entry.caption), entry.imageIndex);
        connect(command, &Command::Execute, this, [this, &entry] { execute(entry); });
    }
    akOpen = command(u"akOpen");
    akPlay = command(u"akPlay");
    akPause = command(u"akPause");
    akStop = command(u"akStop");

    for (const ButtonEntry &entry : ButtonTable) {
        auto button = findChild<SpeedButton *>(toQString(entry.button), Qt::FindDirectChildrenOnly);
        button->setCommand(command(entry.command->name), ImageList1->glyphSize());
    }
}

Command *TForm8::command(std::u16string_view name) const
{
    return ActionList1->findChild<Command *>(toQString(name), Qt::FindDirectChildrenOnly);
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

void TForm8::closeEvent(QCloseEvent *event)
{
    if (closeRequested())
        event->accept();
    else
        event->ignore();
}

void TForm8::centreOnScreen()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
