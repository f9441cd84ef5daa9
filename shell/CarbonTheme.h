#pragma once
// The built-in visual themes, applied by name.

#include <QString>

class QApplication;

namespace quillane {

/// Applies the theme of that name, compared without regard to case, to the
/// whole application: every window, control and dialog. A name that names no
/// theme shows "Style '<name>' not found" with a single Close button and
/// changes nothing, so the program goes on with the system's look. Returns
/// whether a theme was applied.
bool ApplyTheme(QApplication& app, const QString& name);

/// "Carbon": the Fusion style with a dark palette and the built-in style sheet
/// (":/theme/carbon.qss"); tooltips wake after half a second.
void ApplyCarbonTheme(QApplication& app);

}  // namespace quillane
