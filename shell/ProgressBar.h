#pragma once

#include "retrieval/Controls.h"

#include <QWidget>

namespace quillane {

/// A progress bar with range 0 to Max (0 accepted) and a position it clamps
/// into that range. Drawn as a fill proportional to the position within the
/// range, the same in the normal, paused and error states. To assistive
/// technology it is a progress bar whose value is the position.
/// A form sets the three as the properties max, position and state.
class ProgressBar : public QWidget, public ProgressBarControl {
    Q_OBJECT
    Q_PROPERTY(int max READ Max WRITE SetMax)
    Q_PROPERTY(int position READ Position WRITE SetPosition)
    Q_PROPERTY(quillane::ProgressState state READ State WRITE SetState)
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    /// A negative maximum is taken as 0; the position is clamped again.
    void SetMax(int max) override;
    void SetPosition(int position) override;
    void SetState(ProgressState state) override;
    int Max() const override { return m_max; }
    int Position() const override { return m_position; }
    ProgressState State() const override { return m_state; }

    /// The share of the bar that is filled, 0 to 1 (0 for an empty range).
    double FillRatio() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ValueChanged();

    int m_max = 100;
    int m_position = 0;
    // The state is stored here and answered by State(), and nowhere else:
    // paintEvent does not read it, as the "Carbon" theme draws the normal,
    // paused and error states alike.
    ProgressState m_state = ProgressState::pbsNormal;
};

}  // namespace quillane
