// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

#include <array>
#include <cstddef>

namespace luve {

// The elements of the project file, in the order the writer writes them. The end marker
// "<ENDE>" is a line of its own, not an element.
enum class Element { FB, IN, AB, IND, FR, PRO, INH, SR, BWT, BWV, BWN, BWT2, VN, VT };

struct ElementName
{
    Element element;
    QLatin1StringView name; // as the writer writes it; the reader compares A to Z caselessly
};

// The one table of element names, for the writer and the reader alike.
inline constexpr std::array<ElementName, 14> kElements = {{
    {Element::FB, QLatin1StringView("FB")},
    {Element::IN, QLatin1StringView("IN")},
    {Element::AB, QLatin1StringView("AB")},
    {Element::IND, QLatin1StringView("IND")},
    {Element::FR, QLatin1StringView("FR")},
    {Element::PRO, QLatin1StringView("PRO")},
    {Element::INH, QLatin1StringView("INH")},
    {Element::SR, QLatin1StringView("SR")},
    {Element::BWT, QLatin1StringView("BWT")},
    {Element::BWV, QLatin1StringView("BWV")},
    {Element::BWN, QLatin1StringView("BWN")},
    {Element::BWT2, QLatin1StringView("BWT2")},
    {Element::VN, QLatin1StringView("VN")},
    {Element::VT, QLatin1StringView("VT")},
}};

constexpr QLatin1StringView elementName(Element element)
{
    return kElements[std::size_t(element)].name;
}

} // namespace luve
