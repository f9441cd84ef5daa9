#include "AboutPlacement.h"

#include <algorithm>

namespace quillane {

QPoint FirstAboutPlace(const QRect& mainFrame, const QSize& aboutFrame, const QRect& workArea)
{
    // C++ integer division truncates toward zero, as the rule wants for a main
    // window narrower than the About window.
    const int x = mainFrame.left() + (mainFrame.width() - aboutFrame.width()) / 2;
    const int y = mainFrame.top() + (mainFrame.height() - aboutFrame.height()) / 2;
    return {std::max(x, workArea.left()), std::max(y, workArea.top())};
}

}  // namespace quillane
