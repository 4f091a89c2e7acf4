// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printcommands.h"

#include "document/caption.h"
#include "print/printer.h"
#include "print/report.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <memory>

namespace luve {

void printEntry(QWidget *parent, const ProjectRecord &record)
{
    const std::unique_ptr<QTextDocument> report = buildReport(record, QDate::currentDate());
    const Result<void> printed = printReport(*report);
    if (!printed)
        dialogs::showError(parent, printed.error());
}

void previewEntry(QWidget *parent, const ProjectRecord &record)
{
    // The report as it stands when the preview opens.
    auto report = std::shared_ptr<QTextDocument>(buildReport(record, QDate::currentDate()));
    auto printer =
        std::make_shared<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer->setDocName(kTitle);
    printer->setCreator(kTitle);
    auto *preview = new QPrintPreviewDialog(printer.get(), parent);
    preview->setObjectName(QStringLiteral("Druckvorschau"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // The printer lives as long as the connection, which ends after the dialog's destructor.
    QObject::connect(
        preview, &QPrintPreviewDialog::paintRequested, preview,
        [parent, report, printer](QPrinter *target) {
            // Printing into a file writes an output like Als PDF: whole or not
            // at all. The preview's own pages are painted as pictures.
            const bool intoFile = target->outputFormat() == QPrinter::PdfFormat &&
                                  !target->outputFileName().isEmpty() && target->paintEngine() &&
                                  target->paintEngine()->type() != QPaintEngine::Picture;
            const Result<void> painted =
                intoFile ? writeReportPdf(*report, target->outputFileName(), target->pageLayout())
                         : paintReport(*report, *target);
            if (!painted)
                dialogs::showError(parent, painted.error());
        });
    preview->open();
}

void writeEntryPdf(QWidget *parent, const ProjectRecord &record, const QString &projectFile)
{
    // Proposes the project file's name with the PDF's suffix, beside it.
    const QFileInfo project(projectFile);
    const QString proposed = project.isAbsolute()
                                 ? project.absolutePath() + QLatin1Char('/') +
                                       project.completeBaseName() + QStringLiteral(".pdf")
                                 : project.completeBaseName() + QStringLiteral(".pdf");
    const QString path = dialogs::getSaveFileName(
        parent, proposed, QCoreApplication::translate("luve::PrintCommands", "PDF-Dateien (*.pdf)"),
        QStringLiteral("pdf"), true);
    if (path.isEmpty())
        return;
    const std::unique_ptr<QTextDocument> report = buildReport(record, QDate::currentDate());
    const Result<void> written = writeReportPdf(*report, path);
    if (!written)
        dialogs::showError(parent, written.error());
}

} // namespace luve
