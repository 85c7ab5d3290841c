#include "WordLabel.h"

#include "Strings.h"

#include <usp10.h>

namespace {

// A line laid out by Uniscribe in the context's font, and in the fonts the system links to
// it or falls back on for the characters it lacks.
class ScriptLine
{
public:
    ScriptLine(HDC context, std::u16string_view text)
        : m_context(context)
    {
        if (text.empty())
            return;
        const int length = static_cast<int>(text.size());
        // Uniscribe's own advice for the glyphs a string may need.
        const int glyphs = length + length / 2 + 16;
        if (FAILED(ScriptStringAnalyse(context, text.data(), length, glyphs, -1, SSA_GLYPHS | SSA_FALLBACK | SSA_LINK,
                                       0, nullptr, nullptr, nullptr, nullptr, nullptr, &m_analysis)))
            m_analysis = nullptr;
    }
    ~ScriptLine()
    {
        if (m_analysis != nullptr)
            ScriptStringFree(&m_analysis);
    }
    ScriptLine(const ScriptLine &) = delete;
    ScriptLine &operator=(const ScriptLine &) = delete;

    // As high as the face's line when there is nothing on it.
    SIZE size() const
    {
        if (m_analysis != nullptr)
            return *ScriptString_pSize(m_analysis);
        TEXTMETRICW metrics{};
        GetTextMetricsW(m_context, &metrics);
        return {0, metrics.tmHeight};
    }

    void draw(int x, int y, const RECT &clip) const
    {
        if (m_analysis != nullptr)
            ScriptStringOut(m_analysis, x, y, ETO_CLIPPED, &clip, 0, 0, FALSE);
    }

private:
    HDC m_context;
    SCRIPT_STRING_ANALYSIS m_analysis = nullptr;
};

} // namespace

void WordLabel::attach(HWND window)
{
    Label::attach(window);
    setPainter([this](HWND, HDC context) { paintAsTheControl(context, clientRect()); });
}

void WordLabel::setPane(GdiHandle<HBITMAP> pane, COLORREF text)
{
    m_pane.reset(std::move(pane));
    m_text = text;
    setPainter([this](HWND, HDC context) { paintOnPane(context); });
}

SIZE WordLabel::lineExtent(HDC context, std::u16string_view text) const
{
    return ScriptLine(context, text).size();
}

void WordLabel::drawLine(HDC context, std::u16string_view text, const RECT &line, UINT horizontal) const
{
    const ScriptLine script(context, text);
    const LONG width = script.size().cx;
    LONG x = line.left;
    if (horizontal == DT_CENTER)
        x += (line.right - line.left - width) / 2;
    else if (horizontal == DT_RIGHT)
        x = line.right - width;
    script.draw(x, line.top, line);
}

void WordLabel::paintOnPane(HDC context) const
{
    const RECT rect = clientRect();
    BitBlt(context, 0, 0, rect.right, rect.bottom, m_pane.context(), 0, 0, SRCCOPY);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, m_text);
    drawCaption(context, rect);
}
