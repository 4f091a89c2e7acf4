// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "references/orcid.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace luve {

// The works of a person's ORCID record, newest first, each with a check box, and a filter by
// year set at first to the year a report is most likely made for (a record holds 50 to 300
// works; a report wants one year's). What is ticked and shown is taken.
class OrcidWorksDialog : public QDialog
{
    Q_OBJECT

public:
    // `today` decides the year the filter starts with.
    OrcidWorksDialog(const QString &orcid, const QList<OrcidWork> &works, const QDate &today,
                     QWidget *parent = nullptr);

    // The text above the list: whose works and how many.
    QString introduction() const;
    // The year the filter shows; empty for all years.
    QString year() const;
    void setYear(const QString &year);
    // The works ticked among those shown, in the list's order.
    QList<OrcidWork> chosen() const;

private:
    void applyFilter();
    void updateCount();

    QList<OrcidWork> m_works;
    QLabel *m_introduction;
    QComboBox *m_year;
    QTreeWidget *m_list;
    QLabel *m_count;
    QPushButton *m_take;
};

} // namespace luve
