#pragma once

#include <QLineEdit>

namespace quillane {

/// A one-line edit whose hint is drawn, dimmed, only while the text is empty
/// and the field does not hold the keyboard focus (Qt's own placeholder also
/// shows while focused). Its text-changed signal fires for every change. The
/// hint is also its accessible description, focused or not.
class HintEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint)
public:
    explicit HintEdit(QWidget* parent = nullptr);

    void setHint(const QString& hint);
    QString hint() const { return m_hint; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_hint;
};

}  // namespace quillane
