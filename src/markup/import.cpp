// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/import.h"

#include "markup/importengine.h"

#include <QList>

namespace luve {

namespace markupimport {

CharAttrs AttrBits::attrs(unsigned bits)
{
    CharAttrs attrs;
    attrs.bold = bits & kBold;
    attrs.italic = bits & kItalic;
    switch ((bits & kColors) >> kColorShift) {
    case Red:
        attrs.color = clRed;
        break;
    case Green:
        attrs.color = clGreen;
        break;
    case Black:
        attrs.color = clBlack;
        break;
    default:
        break;
    }
    switch ((bits & kFaces) >> kFaceShift) {
    case SymbolFace:
        attrs.face = kSymbolFace;
        break;
    case PlainFace:
        attrs.face = kPlainFace;
        break;
    default:
        break;
    }
    return attrs;
}

namespace {

// An event of the given units (up to 16 ASCII bytes) that writes the given characters.
Event event(QByteArrayView units, QStringView characters = {})
{
    Q_ASSERT(units.size() <= 16 && characters.size() <= 2);
    Event event;
    event.low = event.high = 0;
    for (qsizetype k = 0; k < units.size(); ++k) {
        quint64 &half = k < 8 ? event.low : event.high;
        half |= quint64(quint8(units[k])) << (8 * (k % 8));
    }
    event.count = quint8(characters.size());
    for (qsizetype k = 0; k < characters.size(); ++k)
        event.characters[std::size_t(k)] = characters[k].unicode();
    return event;
}

EventTable makeEventTable()
{
    QList<Event> events;
    for (const Tag &tag : kTags) {
        events.append(event(tag.text));
        events.last().before = tag.effect;
    }
    for (const entities::NamedEntity &named : entities::allEntities()) {
        const QChar character(named.meaning.character);
        events.append(event(named.entity.toLatin1(), QStringView(&character, 1)));
        if (named.meaning.greek) {
            events.last().before = kIntoGreek;
            events.last().after = kOutOfGreek;
        }
    }
    events.append(event("\r\n", u"\r\n"));
    events.last().lineBreak = true;
    events.append(event(">", u">"));
    events.append(event(";", u";"));

    // A multiplier that gives every event a slot of its own; there are a few dozen events in
    // hundreds of slots, so one is found within the first thousand tries or so. None is found
    // if two events begin with the same eight units.
    EventTable table;
    for (quint64 seed = 1; seed <= 1'000'000; ++seed) {
        const quint64 multiplier = (seed * 0xD1B54A32D192ED03ULL) | 1;
        std::array<bool, std::tuple_size_v<decltype(table.bySlot)>> taken{};
        bool clash = false;
        for (const Event &e : events) {
            bool &slot = taken[EventTable::slot(e.low, multiplier)];
            clash = clash || slot;
            slot = true;
        }
        if (!clash) {
            table.multiplier = multiplier;
            for (const Event &e : events)
                table.bySlot[EventTable::slot(e.low, multiplier)] = e;
            return table;
        }
    }
    qFatal("import: no event table for these events");
}

} // namespace

const EventTable &eventTable()
{
    static const EventTable table = makeEventTable();
    return table;
}

} // namespace markupimport

Description html2rtf(QStringView markup)
{
    if (markup.isEmpty())
        return {};
    return markupimport::importMarkup<markupimport::Utf16Source>(markup.utf16(), markup.size(),
                                                                 markupimport::NoStop{});
}

} // namespace luve
