// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/orcidworksdialog.h"

#include "document/caption.h"
#include "ui/accessiblenames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace luve {

namespace {

// ORCID's work types as a German reader names them; others as ORCID writes them.
QString typeLabel(const QString &type)
{
    // The hash is built on the first call and keeps the marked source texts. tr() runs at each
    // lookup, so a label follows the translation in force at that moment.
    static const QHash<QString, const char *> labels = {
        {QStringLiteral("journal-article"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Artikel")},
        {QStringLiteral("book"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Buch")},
        {QStringLiteral("edited-book"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Sammelband")},
        {QStringLiteral("book-chapter"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Buchkapitel")},
        {QStringLiteral("conference-paper"),
         QT_TRANSLATE_NOOP("OrcidWorksDialog", "Tagungsbeitrag")},
        {QStringLiteral("conference-abstract"),
         QT_TRANSLATE_NOOP("OrcidWorksDialog", "Tagungsbeitrag")},
        {QStringLiteral("dissertation-thesis"),
         QT_TRANSLATE_NOOP("OrcidWorksDialog", "Abschlussarbeit")},
        {QStringLiteral("dissertation"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Abschlussarbeit")},
        {QStringLiteral("preprint"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Preprint")},
        {QStringLiteral("report"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Bericht")},
        {QStringLiteral("review"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Rezension")},
        {QStringLiteral("data-set"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Datensatz")},
        {QStringLiteral("patent"), QT_TRANSLATE_NOOP("OrcidWorksDialog", "Patent")},
    };
    // value() gives a null pointer for a type missing from the table, which leads to the fallback
    // below.
    if (const char *label = labels.value(type))
        return OrcidWorksDialog::tr(label);
    // A type without a label stays readable: "some-type" becomes "some type", and an empty type
    // leaves the cell empty.
    return QString(type).replace(u'-', u' ');
}

// Under this role column 0 of each row stores the work's index in m_works. Cells may show
// placeholders such as "(ohne Titel)", so the work is found by index and never by its text.
constexpr int kIndexRole = Qt::UserRole;

} // namespace

OrcidWorksDialog::OrcidWorksDialog(const QString &orcid, const QList<OrcidWork> &works,
                                   const QDate &today, QWidget *parent)
    : QDialog(parent), m_works(works)
{
    setObjectName(QStringLiteral("OrcidWerke"));
    setWindowTitle(tr("Werke aus ORCID – %1").arg(kTitle));

    m_introduction = new QLabel(
        works.size() == 1
            ? tr("Unter der ORCID iD %1 ist ein öffentliches Werk eingetragen.").arg(orcid)
            : tr("Unter der ORCID iD %1 sind %2 öffentliche Werke eingetragen.")
                  .arg(orcid, QString::number(works.size())),
        this);
    m_introduction->setWordWrap(true);

    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("OrcidJahr"));
    const QStringList years = orcidWorkYears(works);
    // Each year is both the visible text and the item data; year() and setYear() work on the data
    // alone.
    for (const QString &year : years)
        m_year->addItem(year, year);
    // This entry must stay last, because setYear() falls back to the last index. Its empty data is
    // what applyFilter() takes as no filter.
    m_year->addItem(tr("Alle Jahre"), QString());
    auto *yearLabel = new QLabel(tr("&Jahr:"), this);
    yearLabel->setBuddy(m_year);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("OrcidListe"));
    m_list->setHeaderLabels({tr("Titel"), tr("Jahr"), tr("Art"), tr("Erschienen in")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The title column takes the width that is left over; the other three are as wide as their
    // contents.
    for (int column = 1; column < 4; ++column)
        m_list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    for (qsizetype i = 0; i < works.size(); ++i) {
        const OrcidWork &work = works.at(i);
        auto *item =
            new QTreeWidgetItem(m_list, {work.title.isEmpty() ? tr("(ohne Titel)") : work.title,
                                         work.year.isEmpty() ? tr("ohne") : work.year,
                                         typeLabel(work.type), work.journal});
        // These flags replace the item's defaults, which would also let rows be dragged and
        // dropped.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Everything starts ticked, so choosing a year is enough to take all its works. Ticks in
        // hidden rows don't count, see chosen().
        item->setCheckState(0, Qt::Checked);
        item->setToolTip(0, work.title);
        item->setData(0, kIndexRole, int(i));
    }
    auto *listLabel = new QLabel(tr("&Werke (Leertaste kreuzt an):"), this);
    listLabel->setBuddy(m_list);

    auto *all = new QPushButton(tr("&Alle ankreuzen"), this);
    all->setObjectName(QStringLiteral("OrcidAlle"));
    auto *none = new QPushButton(tr("&Keine ankreuzen"), this);
    none->setObjectName(QStringLiteral("OrcidKeine"));
    for (QPushButton *button : {all, none}) {
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these
        // and change the ticks.
        button->setAutoDefault(false);
        // The state is worked out here and captured by value, since the loop variable is gone by
        // the time of a click.
        const Qt::CheckState state = button == all ? Qt::Checked : Qt::Unchecked;
        connect(button, &QPushButton::clicked, this, [this, state] {
            for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
                QTreeWidgetItem *item = m_list->topLevelItem(row);
                // Only rows of the year shown are changed; hidden ones keep their ticks for when
                // the filter brings them back. Each row that does change emits itemChanged and so
                // refreshes the count.
                if (!item->isHidden())
                    item->setCheckState(0, state);
            }
        });
    }
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("OrcidAnzahl"));

    auto *buttons = new QDialogButtonBox(this);
    m_take = buttons->addButton(tr("&Übernehmen"), QDialogButtonBox::AcceptRole);
    m_take->setObjectName(QStringLiteral("OrcidUebernehmen"));
    buttons->addButton(tr("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(yearLabel);
    yearRow->addWidget(m_year);
    yearRow->addStretch(1);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(all);
    checkRow->addWidget(none);
    checkRow->addWidget(m_count, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_introduction);
    layout->addLayout(yearRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(checkRow);
    layout->addWidget(buttons);
    // About 120 characters wide and 28 lines high in the user's font.
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 28);
    // A reader names the year and the list by their labels, not by the year chosen.
    nameControlsByTheirLabels(this);

    // Connected only now, after filling: the first addItem() already changes the combo box's
    // index, and each setCheckState() can emit itemChanged. The slots need m_list, m_count and
    // m_take, which must exist before they run.
    connect(m_year, &QComboBox::currentIndexChanged, this, &OrcidWorksDialog::applyFilter);
    connect(m_list, &QTreeWidget::itemChanged, this, &OrcidWorksDialog::updateCount);
    setYear(defaultReportYear(years, today));
    // setYear() emits nothing if the index stays the same, as when the default year is the first
    // entry, already current after filling. Without this call the list would then start unfiltered
    // and the count empty.
    applyFilter();
    // With the focus in the list, the space bar ticks works at once.
    m_list->setFocus();
}

QString OrcidWorksDialog::introduction() const
{
    return m_introduction->text();
}

QString OrcidWorksDialog::year() const
{
    return m_year->currentData().toString();
}

void OrcidWorksDialog::setYear(const QString &year)
{
    const int index = m_year->findData(year);
    // A year without an entry selects "Alle Jahre". With 2024, 2022 and "Alle Jahre" at indexes 0
    // to 2, setYear("2023") finds -1 and so selects 2.
    m_year->setCurrentIndex(index >= 0 ? index : m_year->count() - 1);
}

QList<OrcidWork> OrcidWorksDialog::chosen() const
{
    QList<OrcidWork> chosen;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_list->topLevelItem(row);
        // A row must be both visible and ticked. The stored index leads back to the full work, of
        // which the list shows only four fields.
        if (!item->isHidden() && item->checkState(0) == Qt::Checked)
            chosen.append(m_works.at(item->data(0, kIndexRole).toInt()));
    }
    return chosen;
}

void OrcidWorksDialog::applyFilter()
{
    const QString shown = year();
    QTreeWidgetItem *first = nullptr;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_list->topLevelItem(row);
        const OrcidWork &work = m_works.at(item->data(0, kIndexRole).toInt());
        // An empty year hides nothing. A work without a year differs from every real year, so it
        // appears only under "Alle Jahre".
        item->setHidden(!shown.isEmpty() && work.year != shown);
        if (!first && !item->isHidden())
            first = item;
    }
    // Moves the current row only if there is none or the filter has just hidden it, so the
    // keyboard always starts from a visible row. If no row is left, the current item stays as it
    // was.
    if (first && (!m_list->currentItem() || m_list->currentItem()->isHidden()))
        m_list->setCurrentItem(first);
    // Hiding rows emits no itemChanged, so the count has to be refreshed here.
    updateCount();
}

void OrcidWorksDialog::updateCount()
{
    int shown = 0;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        shown += m_list->topLevelItem(row)->isHidden() ? 0 : 1;
    // Counted by chosen() itself, so the number matches what the dialog hands over. With five
    // works, three of them shown and two of those ticked, the text names 2 of 3, whatever the
    // hidden two hold.
    const qsizetype ticked = chosen().size();
    m_count->setText(tr("%1 von %2 angezeigten Werken angekreuzt").arg(ticked).arg(shown));
    // Without a visible tick there is nothing to take, so the button is off.
    m_take->setEnabled(ticked > 0);
}

} // namespace luve
