/*
 * Builds what an unhandled exception's report shows: the caption from the program file's name and
 * the text from the innermost message. ReportException rethrows the stored exception to sort it by
 * type, stays silent for EAbort and otherwise shows a critical box.
 */
#include "DefaultReport.h"

#include "Dialogs.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QCoreApplication>

namespace quillane {

QString ApplicationTitle(const QString& programPath)
{
    // With neither separator present, cut is -1, so mid(0) keeps the whole path;
    // "C:\apps\QUILLANE.EXE" gives "QUILLANE.EXE", then "QUILLANE", then "Quillane".
    const qsizetype cut = std::max(programPath.lastIndexOf(u'/'), programPath.lastIndexOf(u'\\'));
    QString name = programPath.mid(cut + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ApplicationTitle()
{
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

std::optional<QString> DefaultReportText(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return std::nullopt;
    QString text = QString::fromStdU16String(InnermostMessage(e));
    // '!' sorts below '.', so "abc!" is left unchanged.
    if (!text.isEmpty() && text.back() > u'.') text += u'.';
    return text;
}

void ReportException(std::exception_ptr failure)
{
    if (!failure) return;
    std::optional<QString> text;
    try {
        // The exception is rethrown only so the catch clauses can tell standard exceptions from
        // anything else.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        text = DefaultReportText(e);
    } catch (...) {
        text = QStringLiteral("Unknown exception.");
    }
    if (!text) return;
    ShowMessage({ApplicationTitle(), *text, QMessageBox::Critical, QMessageBox::Ok, QApplication::activeWindow()});
}

}  // namespace quillane
