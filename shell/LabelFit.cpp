/*
 * Resizes a label to the larger width and the larger height of its size hint and its text's inked
 * box.
 */
#include "LabelFit.h"

#include <QLabel>

namespace quillane {

void FitLabelToText(QLabel& label)
{
    const QRect inked = label.fontMetrics().boundingRect(label.text());
    label.resize(label.sizeHint().expandedTo(inked.size()));
}

}  // namespace quillane
