/*
 * Keeps the position clamped to 0..max and redraws a 40-character bar at each change. Finish ends
 * the line only when a bar was drawn.
 */
#include "ConsoleProgressBar.h"

#include <algorithm>
#include <string>

namespace quillane {

void ConsoleProgressBar::SetMax(int max)
{
    m_max = max;
    m_position = std::clamp(m_position, 0, std::max(m_max, 0));
    Draw();
}

void ConsoleProgressBar::SetPosition(int position)
{
    m_position = std::clamp(position, 0, std::max(m_max, 0));
    Draw();
}

void ConsoleProgressBar::Draw()
{
    if (!m_draw || !m_out) return;
    constexpr int kWidth = 40;
    // The product is widened to long long so that position times 40 cannot overflow int. For
    // example, 512 of 2048 bytes fills 10 of the 40 cells. A max of zero or less draws an empty
    // bar.
    const int filled = m_max > 0 ? static_cast<int>(static_cast<long long>(m_position) * kWidth / m_max) : 0;
    std::string bar(filled, '#');
    bar.resize(kWidth, '.');
    if (m_max > 0)
        std::fprintf(m_out, "\r[%s] %d / %d bytes", bar.c_str(), m_position, m_max);
    else
        std::fprintf(m_out, "\r[%s] %d bytes", bar.c_str(), m_position);
    std::fflush(m_out);
    m_drawn = true;
}

void ConsoleProgressBar::Finish()
{
    if (m_drawn) std::fputc('\n', m_out);
    m_drawn = false;
}

}  // namespace quillane
