// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace luve {

// Runs a caller-supplied check and shows its findings as rows of weight, field and message, under
// a line that sums them up. The constructor builds the widgets and then calls recheck, which the
// button for checking again also triggers. Each row carries its finding's index in m_findings, and
// activating a row looks the finding up there and emits its place. Rows and m_findings therefore
// have to be rebuilt together. The check is called before the constructor returns, so it must be
// callable by then.
CheckDialog::CheckDialog(std::function<QList<Finding>()> check, QWidget *parent)
    : QDialog(parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("Pruefen"));
    setWindowTitle(tr("Prüfen"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("PruefenErgebnis"));
    m_summary->setWordWrap(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Befunde"));
    // The weight comes first, as word and icon: a screen reader says it, and an eye finds the
    // Fehler among many Hinweise.
    m_list->setHeaderLabels({tr("Gewicht"), tr("Feld"), tr("Meldung")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setWordWrap(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_summary->setBuddy(m_list);
    // The summary above changes with every check; the list keeps a name of its own.
    m_list->setAccessibleName(tr("Befunde"));
    // Enter and a double click both activate; a single click only selects.
    connect(m_list, &QTreeWidget::itemActivated, this, &CheckDialog::activate);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *again = buttons->addButton(tr("&Erneut prüfen"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("ErneutPruefen"));
    // Enter in the list also reaches the dialog, which would press an auto-default button on top
    // of activating the row.
    again->setAutoDefault(false);
    QPushButton *close = buttons->addButton(tr("S&chließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("PruefenSchliessen"));
    close->setAutoDefault(false);
    connect(again, &QPushButton::clicked, this, &CheckDialog::recheck);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    // About 120 characters wide and 20 lines high in the user's font.
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 20);

    // Comes last because it fills m_summary and m_list, which must exist by then.
    recheck();
}

void CheckDialog::recheck()
{
    m_findings = m_check();
    m_list->clear();
    for (int i = 0; i < m_findings.size(); ++i) {
        const Finding &finding = m_findings.at(i);
        // Giving m_list as the parent appends the row and hands over its ownership, so the clear
        // above deletes the rows of the previous check.
        auto *item = new QTreeWidgetItem(
            m_list, {severityLabel(finding.severity), placeLabel(finding.place), finding.message});
        item->setIcon(0, severityIcon(finding.severity));
        item->setToolTip(2, finding.message);
        // activate reads the index from column 0, whichever column was clicked.
        item->setData(0, Qt::UserRole, i);
    }
    if (m_findings.isEmpty()) {
        m_summary->setText(tr("Keine Befunde: der Eintrag ist vollständig."));
    } else {
        // With three findings, %1 becomes 3 and %2 the counts by severity; a single finding has
        // its own wording, where %1 is the counts.
        m_summary->setText(
            (m_findings.size() == 1
                 ? tr("Ein Befund (%1). Eingabetaste oder Doppelklick führt "
                      "zum Feld.")
                       .arg(severityCounts(m_findings))
                 : tr("%1 Befunde (%2). Eingabetaste oder Doppelklick führt "
                      "zum Feld.")
                       .arg(QString::number(m_findings.size()), severityCounts(m_findings))));
        // With the first row current, Enter leads to a finding without a selection first.
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    // Takes the focus back from the button after a repeated check.
    m_list->setFocus();
}

QIcon CheckDialog::severityIcon(Severity severity) const
{
    switch (severity) {
    case Severity::Error:
        return style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    case Severity::Warning:
        return style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    case Severity::Hint:
        return style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    }
    // Reached only by a value outside the three enumerators; the row then has no icon.
    return {};
}

void CheckDialog::activate(QTreeWidgetItem *item)
{
    // A null item gives -1, which the range test below turns away.
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    if (index >= 0 && index < m_findings.size())
        emit findingActivated(m_findings.at(index).place);
}

} // namespace luve
