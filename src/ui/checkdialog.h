// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/checks.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace luve {

// The findings of the entry's check, one row each. It stays open beside the window, so the
// user can go to a finding, mend it and check again.
class CheckDialog : public QDialog
{
    Q_OBJECT

public:
    // check runs the rules on the entry as it stands at that moment.
    CheckDialog(std::function<QList<Finding>()> check, QWidget *parent = nullptr);

    void recheck();
    const QList<Finding> &findings() const { return m_findings; }

signals:
    void findingActivated(const luve::CheckPlace &place);

private:
    void activate(QTreeWidgetItem *item);
    QIcon severityIcon(Severity severity) const;

    std::function<QList<Finding>()> m_check;
    QList<Finding> m_findings;
    QLabel *m_summary;
    QTreeWidget *m_list;
};

} // namespace luve
