#pragma once

// What the window suites share: the window on a settings key in memory, its widgets found
// by name, a reader of modal boxes that fails instead of hanging, a watcher of the words the
// word display paints, and a counter of the settings file's writes for the suites that run
// the program itself.

#include "Commands.h"
#include "Controls.h"
#include "Label.h"
#include "Memo.h"
#include "MemorySettingsKey.h"
#include "ScriptedChooser.h"
#include "StatusBar.h"
#include "Strings.h"
#include "TrackBar.h"
#include "fmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

inline QString qs(std::u16string_view text)
{
    return toQString(text);
}

// The window's widgets, by the names the layout gives them.
struct FormWidgets
{
    explicit FormWidgets(QWidget &form)
        : lWord(find<Label>(form, "lWord"))
        , tbM(find<TrackBar>(form, "tbM"))
        , Label1(find<QLabel>(form, "Label1"))
        , m1(find<Memo>(form, "m1"))
        , btnOpen(find<SpeedButton>(form, "btnOpen"))
        , btnStop(find<SpeedButton>(form, "btnStop"))
        , SpeedButton1(find<SpeedButton>(form, "SpeedButton1"))
        , SpeedButton2(find<SpeedButton>(form, "SpeedButton2"))
        , tbSpeed(find<TrackBar>(form, "tbSpeed"))
        , lWPM(find<Label>(form, "lWPM"))
        , sb1(find<StatusBar>(form, "sb1"))
    {
    }

    template<typename Widget>
    static Widget *find(QWidget &form, const char *name)
    {
        auto widget = form.findChild<Widget *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("the window has no %s", name);
        return widget;
    }

    Label *lWord;
    TrackBar *tbM;
    QLabel *Label1;
    Memo *m1;
    SpeedButton *btnOpen;
    SpeedButton *btnStop;
    SpeedButton *SpeedButton1;
    SpeedButton *SpeedButton2;
    TrackBar *tbSpeed;
    Label *lWPM;
    StatusBar *sb1;
};

// Answers the next modal box: records what it said and presses its first button. It keeps
// looking until the box is there; a box that never comes fails the check, not the suite.
struct BoxReader
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool answered = false;

    void arm(int timeoutMs = 10000)
    {
        m_waited.start();
        m_timeoutMs = timeoutMs;
        QTimer::singleShot(0, [this] { read(); });
    }

private:
    void read()
    {
        auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (m_waited.elapsed() < m_timeoutMs)
                QTimer::singleShot(10, [this] { read(); });
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        answered = true;
        box->buttons().constFirst()->click();
    }

    QElapsedTimer m_waited;
    int m_timeoutMs = 0;
};

// Records each word lWord paints, and runs an action once, queued, after a given word has
// been painted: it then takes effect in the pump that follows that word's wait.
class WordWatcher : public QObject
{
public:
    explicit WordWatcher(QLabel *label)
        : m_label(label)
    {
        label->installEventFilter(this);
    }
    ~WordWatcher() override { m_label->removeEventFilter(this); }

    void after(const QString &word, std::function<void()> action) { m_actions[word] = std::move(action); }
    // Runs an action once, at once, as the word is painted: before the word's wait begins.
    void whilePainting(const QString &word, std::function<void()> action) { m_now[word] = std::move(action); }

    QStringList painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const QString word = m_label->text();
        if (painted.isEmpty() || painted.constLast() != word)
            painted << word;
        if (auto action = m_actions.find(word); action != m_actions.end()) {
            QTimer::singleShot(0, this, std::move(action->second));
            m_actions.erase(action);
        }
        if (auto action = m_now.find(word); action != m_now.end()) {
            const auto run = std::move(action->second);
            m_now.erase(action);
            run();
        }
        return false;
    }

private:
    QLabel *m_label;
    std::map<QString, std::function<void()>> m_actions;
    std::map<QString, std::function<void()>> m_now;
};

// Counts the writes of the settings file "Zorvane.conf" in a folder, from its creation on.
// Each value written replaces the whole file, so one save of Speed and Position is two. A
// write puts a whole new file in place: it comes as the file's creation (a link of the
// written file) or as a rename onto it.
class SettingsWrites
{
public:
    explicit SettingsWrites(const QString &folder)
        : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_watch < 0
            || inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE) < 0)
            qFatal("cannot watch the settings folder %s", qPrintable(folder));
    }
    ~SettingsWrites() { close(m_watch); }
    SettingsWrites(const SettingsWrites &) = delete;
    SettingsWrites &operator=(const SettingsWrites &) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(m_watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && qstrcmp(event->name, "Zorvane.conf") == 0)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_watch;
    int m_count = 0;
};

// A window made afresh for each test, on a settings key in memory. The settings folder is a
// temporary one all the same, for the program that a suite runs and for anything that would
// write there.
class WindowFixture
{
public:
    MemorySettingsKey settings;

    WindowFixture()
    {
        if (!m_settings.isValid())
            qFatal("no temporary folder for the settings");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
    }

    QString settingsPath(const QString &name) const { return m_settings.filePath(name); }
    QString settingsFile() const { return settingsPath(QStringLiteral("Tavrik/Zorvane.conf")); }

    void writeSettings(const QByteArray &bytes) const
    {
        QDir().mkpath(settingsPath(QStringLiteral("Tavrik")));
        QFile file(settingsFile());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the settings fixture");
    }

    void clearSettings()
    {
        settings = MemorySettingsKey();
        QDir(m_settings.path()).removeRecursively();
        QDir().mkpath(m_settings.path());
    }

    // With `od1` in the place of the open dialog when given, the window's own dialog
    // otherwise.
    TForm8 &create(FileChooser *od1 = nullptr)
    {
        m_form.reset();
        m_form = std::make_unique<TForm8>(TForm8::StandIns{.settings = &settings, .od1 = od1});
        m_widgets = std::make_unique<FormWidgets>(*m_form);
        return *m_form;
    }

    bool show()
    {
        m_form->show();
        return QTest::qWaitForWindowExposed(m_form.get());
    }

    void destroy()
    {
        m_widgets.reset();
        m_form.reset();
    }

    TForm8 *form() const { return m_form.get(); }
    const FormWidgets &ui() const { return *m_widgets; }

private:
    QTemporaryDir m_settings;
    std::unique_ptr<TForm8> m_form;
    std::unique_ptr<FormWidgets> m_widgets;
};
