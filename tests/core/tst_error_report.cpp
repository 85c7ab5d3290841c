/*
 * Tests the error report's text rules and its handlers through FakeErrorReport, which records each
 * box's text and button instead of showing it. reportText decides whether a message ends with a
 * full stop, and the reporting calls build on it. reportCurrentException turns what is being
 * thrown into such a text. runReported catches whatever a handler throws and reports it, and a
 * failure inside that report goes no further.
 */
#include "CoreTest.h"
#include "ErrorReport.h"
#include "Failure.h"
#include "FakeControls.h"
#include "SettingsKey.h"
#include "TextDecoding.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using Texts = std::vector<std::u16string>;
using Button = ErrorReport::Button;

TEST_SUITE("ErrorReport")
{
    TEST_CASE("reportText adds a full stop after a character above it")
    {
        struct Row
        {
            const char *name;
            std::u16string message;
            std::u16string shown;
        };
        // The last character is compared with the full stop's code: '/' (0x2F) and '2' (0x32) lie
        // above '.' (0x2E) and get one, while '\'' (0x27) and '!' (0x21) lie below and get none.
        // 'ł' lies far above and gets one. An empty message stays empty rather than becoming a
        // lone full stop.
        const Row rows[] = {
            {"letter gets a full stop", u"Text exceeds memo capacity", u"Text exceeds memo capacity."},
            {"full stop kept", u"Done.", u"Done."},
            {"quote is below the full stop", u"Failed to set data for 'Speed'", u"Failed to set data for 'Speed'"},
            {"exclamation is below the full stop", u"Freeware!", u"Freeware!"},
            {"slash is above the full stop", u"in /tmp/", u"in /tmp/."},
            {"digit is above the full stop", u"error 2", u"error 2."},
            {"non-ASCII letter", u"Błąd", u"Błąd."},
            {"empty", u"", u""},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                CHECK(reportText(row.message) == row.shown);
            }
        }
    }

    TEST_CASE("reportCurrentException shows what was thrown")
    {
        struct Row
        {
            const char *name;
            std::function<void()> thrower;
            std::u16string shown;
        };
        // Each kind of throw takes its own path. A Failure keeps its message, and a
        // std::runtime_error's bytes are read as UTF-8. Any other thrown type, here an int,
        // becomes the fixed "Unknown failure."
        const Row rows[] = {
            {"a failure's message",
             [] { throw TextDecoding::cannotOpenFile(u"/home/ewa/ą.txt", u"Permission denied"); },
             u"Cannot open file \"/home/ewa/ą.txt\". Permission denied."},
            {"a failure ending below the full stop", [] { throw setDataFailure(u"Speed"); },
             u"Failed to set data for 'Speed'"},
            {"a standard exception's UTF-8 text", [] { throw std::runtime_error("Błąd zapisu"); }, u"Błąd zapisu."},
            {"anything else", [] { throw 42; }, u"Unknown failure."},
        };
        for (const Row &row : rows) {
            SUBCASE(row.name)
            {
                FakeErrorReport report;
                // reportCurrentException reads the exception now being handled, so it is called
                // inside the catch block.
                try {
                    row.thrower();
                } catch (...) {
                    report.reportCurrentException();
                }
                REQUIRE(report.shown.size() == 1);
                CHECK(report.shown[0].text == row.shown);
                CHECK(report.shown[0].button == Button::Ok);
            }
        }
    }

    TEST_CASE("runReported shows what a handler lets through, and lets nothing through itself")
    {
        FakeErrorReport report;
        CHECK_NOTHROW(report.runReported([] { throw std::runtime_error("Błąd zapisu"); }));
        CHECK(report.texts() == Texts{u"Błąd zapisu."});

        // Even a report that fails in its turn stops there.
        report.whileShown = [] { throw std::bad_alloc(); };
        // whileShown runs after the box is recorded, so the second text appears in shown even
        // though its display throws bad_alloc.
        CHECK_NOTHROW(report.runReported([] { throw Failure(u"Cannot open file"); }));
        CHECK(report.texts() == Texts{u"Błąd zapisu.", u"Cannot open file."});

        // A handler that throws nothing shows no box, so shown keeps just the two earlier entries.
        bool ran = false;
        report.runReported([&] { ran = true; });
        CHECK(ran);
        CHECK(report.shown.size() == 2);
    }

    TEST_CASE("reportMessage adds the full stop")
    {
        FakeErrorReport report;
        report.reportMessage(u"Text exceeds memo capacity");
        REQUIRE(report.shown.size() == 1);
        CHECK(report.shown[0].text == u"Text exceeds memo capacity.");
        CHECK(report.shown[0].button == Button::Ok);
    }

    TEST_CASE("reportMissingStyle names the style, with a Close button")
    {
        FakeErrorReport report;
        // Unlike the other reports this one asks for a Close button. The text ends with a quote,
        // which lies below the full stop, so no full stop is added.
        report.reportMissingStyle(u"Granite Dusk");
        REQUIRE(report.shown.size() == 1);
        CHECK(report.shown[0].text == u"Style 'Granite Dusk' not found");
        CHECK(report.shown[0].button == Button::Close);
    }
}
