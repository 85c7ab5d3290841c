#include "MainForm.h"

#include "CaptionFit.h"
#include "Failure.h"
#include "NulPicture.h"
#include "SettingsStore.h"
#include "SpeedValues.h"

#include <string>
#include <utility>

MainForm::MainForm()
    : m_playback(m_state, *this)
{
}

void MainForm::bind(const Controls &controls, const Services &services)
{
    if (m_services)
        throw std::logic_error("The window's controls are bound already");
    const std::pair<const void *, const char *> given[] = {
        {controls.tbM, "tbM"}, {controls.tbSpeed, "tbSpeed"}, {controls.lWord, "lWord"}, {controls.lWPM, "lWPM"},
        {controls.m1, "m1"},   {controls.sb1, "sb1"},         {controls.od1, "od1"},
    };
    for (const auto &[control, name] : given) {
        if (control == nullptr)
            throw std::logic_error(std::string("The window's control ") + name + " is missing");
    }
    m_controls = controls;
    m_services.emplace(services);
    for (const EventEntry &event : EventTable) {
        ChangeNotifier &control
            = std::visit([this](auto member) -> ChangeNotifier & { return *(m_controls.*member); }, event.control);
        control.setOnChange([this, handler = event.handler] { runReported(handler); });
    }
}

void MainForm::execute(const CommandEntry &command) noexcept
{
    runReported(command.execute);
}

void MainForm::runReported(void (MainForm::*handler)()) noexcept
{
    m_services->errorReport.runReported([this, handler] { (this->*handler)(); });
}

void MainForm::FormCreate()
{
    const SettingsStore::Stored stored = SettingsStore::restore(m_services->settingsKey);
    if (stored.speed)
        m_controls.tbSpeed->setPosition(*stored.speed);
    if (stored.position)
        restorePosition(*stored.position);
}

// The text box is still empty, so the slider's range is its layout range. A stored position
// beyond it widens the range rather than being clamped: the next text long enough goes on
// from there, and a close before any text is loaded writes the position back unchanged.
void MainForm::restorePosition(int stored)
{
    TrackBarControl &tbM = *m_controls.tbM;
    if (stored > tbM.Max()) {
        tbM.setMax(stored);
        tbM.setFrequency(SpeedValues::positionTickInterval(stored));
    }
    tbM.setPosition(stored);
}

void MainForm::FormShow()
{
    tbSpeedChange();
}

void MainForm::FormClose()
{
    SettingsStore::save(m_services->settingsKey, m_controls.tbSpeed->Position(), m_controls.tbM->Position());
}

// An end request that comes while the save runs (its failure's report waits for the user)
// finds the close saving already.
bool MainForm::closeRequested()
{
    if (!m_closeSaved) {
        m_closeSaved = true;
        saveReported();
    }
    if (isPlaying()) {
        m_state.StopPressed = true;
        return false;
    }
    m_closeSaved = false;
    return true;
}

void MainForm::commitSettings()
{
    try {
        FormClose();
        m_committed = settings();
    } catch (const Failure &) {
        m_committed.reset();
    }
}

void MainForm::endRequested()
{
    if (m_ending)
        return;
    m_ending = true;
    if (!m_closeSaved && m_committed != settings())
        saveReported();
    m_closeSaved = true;
    if (isPlaying())
        m_state.StopPressed = true; // the window closes once the playback has returned
    else
        m_services->window.Close();
}

// A settings folder that cannot be written must not make the program impossible to leave.
void MainForm::saveReported()
{
    try {
        FormClose();
    } catch (...) {
        m_services->errorReport.reportCurrentException();
    }
}

MainForm::Settings MainForm::settings() const
{
    return {m_controls.tbSpeed->Position(), m_controls.tbM->Position()};
}

void MainForm::m1Change()
{
    TrackBarControl &tbM = *m_controls.tbM;
    tbM.setMax(static_cast<int>(m_controls.m1->textLength()));
    tbM.setFrequency(SpeedValues::positionTickInterval(tbM.Max()));
}

void MainForm::tbSpeedChange()
{
    const int speed = m_controls.tbSpeed->Position();
    m_state.Delay = SpeedValues::delayFor(speed);
    m_controls.lWPM->setCaption(SpeedValues::speedCaption(speed));
}

void MainForm::akOpenExecute()
{
    if (const auto path = m_controls.od1->Execute())
        openFile(*path);
}

// The status bar names the file only after its text is in the text box.
void MainForm::openFile(const std::u16string &path)
{
    MemoControl &m1 = *m_controls.m1;
    const TextCapacity capacity = m1.capacity();
    const std::string bytes = m_services->files.readFile(path, TextDecoding::byteLimit(std::size_t(capacity.units)));
    m1.setText(TextDecoding::decodeText(bytes, capacity, m_services->ansiCodePage));
    m_controls.sb1->setSimpleText(u"Dokument" + path);
}

void MainForm::akPlayExecute()
{
    if (isPlaying()) {
        m_playback.akPlayExecute(); // the running loop goes on from the slider
        return;
    }
    m_pacer.restart();
    m_services->loop.playbackStarting();
    struct Ended
    {
        MessageLoop &loop;
        ~Ended() { loop.playbackEnded(); }
    } ended{m_services->loop};
    m_playback.akPlayExecute();
    if (m_closeSaved)
        m_services->window.Close();
}

void MainForm::akPauseExecute()
{
    m_playback.akPauseExecute();
}

void MainForm::akStopExecute()
{
    m_playback.akStopExecute();
}

std::u16string_view MainForm::text()
{
    return m_controls.m1->Text();
}

int MainForm::position()
{
    return m_controls.tbM->Position();
}

void MainForm::setPosition(int position)
{
    m_controls.tbM->setPosition(position);
}

// The caption is set (and measured) first and painted only when the word is due, so that the
// paint itself is all that stands between the due time and the word on the screen.
void MainForm::showWord(std::u16string_view word)
{
    LabelControl &lWord = *m_controls.lWord;
    if (word.find(u'\0') == std::u16string_view::npos)
        CaptionFit::show(lWord, word);
    else
        CaptionFit::show(lWord, NulPicture::shown(word));
    m_services->loop.sleepUntil(m_pacer.wordDue(m_services->loop.now()));
    lWord.repaintNow();
}

void MainForm::wait(int milliseconds)
{
    m_services->loop.sleepUntil(m_pacer.waitEnd(m_services->loop.now(), std::chrono::milliseconds(milliseconds)));
}

void MainForm::pumpEvents()
{
    m_services->loop.processMessages();
}
