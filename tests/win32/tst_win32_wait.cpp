// The wait between two words: the high-resolution timer where the system has one, the
// time kept, messages of other threads answered during the wait, and the fine system tick.
#include "CoreTest.h"
#include "EventLoop.h"
#include "Handles.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST_SUITE("wait")
{
    TEST_CASE("the high-resolution timer is used exactly where the system makes one")
    {
        constexpr DWORD HighResolution = 0x00000002; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
        // Creating a timer with the high-resolution flag is the probe: a handle comes back only
        // where the system makes such timers, and the check reads a held handle as that answer, so
        // the expected choice follows the machine it runs on.
        const KernelHandle probe(
            CreateWaitableTimerExW(nullptr, nullptr, HighResolution, TIMER_MODIFY_STATE | SYNCHRONIZE));
        const PreciseWait wait;
        MESSAGE("this system waits on the ", std::string(timerName(wait.timer())));
        // A default-constructed wait must pick exactly what the probe found, while asking for the
        // system tick by name keeps the tick even where the finer timer exists.
        CHECK(wait.timer() == (probe ? PreciseWait::Timer::HighResolution : PreciseWait::Timer::SystemTick));
        CHECK(PreciseWait(PreciseWait::Timer::SystemTick).timer() == PreciseWait::Timer::SystemTick);
    }

    TEST_CASE("sleepUntil returns once the time has come, and for a time gone by")
    {
        // Both kinds run on every machine, so the tick path is covered also where the default
        // would choose the high-resolution timer.
        for (const PreciseWait::Timer timer : {PreciseWait::Timer::HighResolution, PreciseWait::Timer::SystemTick}) {
            CAPTURE(std::string(timerName(timer)));
            PreciseWait wait(timer);
            // The waits run between playbackStarting and playbackEnded, as during a playback, so
            // the tick kind holds the fine system tick while it waits.
            wait.playbackStarting();
            // Zero asks for a time already reached; the others give short and longer waits.
            for (const auto ahead : {0ms, 1ms, 7ms, 30ms}) {
                CAPTURE(ahead.count());
                const auto due = PreciseWait::Clock::now() + ahead;
                wait.sleepUntil(due);
                // How close to its time a wait ends is for bench_pacing to measure, on a quiet
                // machine; here only that it ends, and not before its time.
                CHECK(PreciseWait::Clock::now() >= due);
            }
            // A time gone by: the call returns (the suite's time-out catches one that does not).
            wait.sleepUntil(PreciseWait::Clock::now() - 1s);
            wait.playbackEnded();
        }
    }

    // A message-only window of this thread, which notes when each message reached it.
    struct Receiver
    {
        HWND window = nullptr;
        std::vector<std::pair<UINT, PreciseWait::Clock::time_point>> received;

        // User data is set only after creation, and the procedure reads it only for WM_APP and
        // above, so the messages of creation, which lie below WM_APP, never touch the still-null
        // pointer.
        Receiver()
        {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                if (message >= WM_APP) {
                    auto self = reinterpret_cast<Receiver *>(GetWindowLongPtrW(window, GWLP_USERDATA));
                    self->received.emplace_back(message, PreciseWait::Clock::now());
                    return 1;
                }
                return DefWindowProcW(window, message, wParam, lParam);
            };
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"ZorvaneWaitReceiver";
            RegisterClassW(&windowClass);
            window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        ~Receiver() { DestroyWindow(window); }
        Receiver(const Receiver &) = delete;
        Receiver &operator=(const Receiver &) = delete;
    };

    TEST_CASE("a message another thread sends is answered during the wait; a posted one stays queued")
    {
        constexpr UINT Sent = WM_APP + 1, Posted = WM_APP + 2;
        for (const PreciseWait::Timer timer : {PreciseWait::Timer::HighResolution, PreciseWait::Timer::SystemTick}) {
            CAPTURE(std::string(timerName(timer)));
            PreciseWait wait(timer);
            Receiver receiver;
            REQUIRE(receiver.window != nullptr);
            // A manual-reset event, unsignalled at first: the helper thread posts and sends
            // nothing until the main thread is about to enter its wait.
            const KernelHandle waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            PreciseWait::Clock::time_point answered{};
            LRESULT answer = 0;
            // The message is posted first and sent second, so a wait that dispatched every queued
            // message would also handle the posted one and make receivedInWait 2. The 20-second
            // time-out lets the thread end even if nothing ever answers.
            std::thread tool([&] {
                WaitForSingleObject(waiting.get(), INFINITE);
                PostMessageW(receiver.window, Posted, 0, 0);
                DWORD_PTR result = 0;
                SendMessageTimeoutW(receiver.window, Sent, 0, 0, SMTO_NORMAL, 20'000, &result);
                answer = static_cast<LRESULT>(result);
                answered = PreciseWait::Clock::now();
            });
            const auto start = PreciseWait::Clock::now();
            SetEvent(waiting.get());
            wait.sleepUntil(start + 300ms);
            const auto woke = PreciseWait::Clock::now();
            // Counted before the pump below, which dispatches whatever the wait left queued; this
            // count separates what the wait answered from what it left.
            const std::size_t receivedInWait = receiver.received.size();
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            // Joined only after the pump, so a sent message still unanswered would be handled
            // there and the thread could finish.
            tool.join();

            CHECK(woke - start >= 300ms);
            REQUIRE(receivedInWait == 1);
            CHECK(receiver.received[0].first == Sent);
            CHECK(receiver.received[0].second < woke);
            CHECK(answered < woke);
            CHECK(answer == 1);
            MESSAGE("answered ", std::chrono::duration<double, std::milli>(answered - start).count(),
                    " ms into a wait of 300 ms");
            REQUIRE(receiver.received.size() == 2);
            CHECK(receiver.received[1].first == Posted);
        }
    }

    TEST_CASE("the fine system tick is held for one playback at a time, and only without the timer")
    {
        PreciseWait tick(PreciseWait::Timer::SystemTick);
        CHECK_FALSE(tick.holdsFineTick());
        tick.playbackStarting();
        CHECK(tick.holdsFineTick());
        tick.playbackStarting(); // still one request to the system
        CHECK(tick.holdsFineTick());
        // One playbackEnded after two starts releases the tick, and a second end with nothing held
        // changes nothing.
        tick.playbackEnded();
        CHECK_FALSE(tick.holdsFineTick());
        tick.playbackEnded();
        CHECK_FALSE(tick.holdsFineTick());

        PreciseWait timer;
        timer.playbackStarting();
        // With the default timer the fine tick is held only when the default fell back to the
        // system tick.
        CHECK(timer.holdsFineTick() == (timer.timer() == PreciseWait::Timer::SystemTick));
        timer.playbackEnded();
        CHECK_FALSE(timer.holdsFineTick());
    }
}
