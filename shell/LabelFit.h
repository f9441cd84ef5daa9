#pragma once

class QLabel;

namespace quillane {

/// Sizes a label to its text: its size hint, grown to the text's inked
/// bounds so that no overhang or descender is cut off.
void FitLabelToText(QLabel& label);

}  // namespace quillane
