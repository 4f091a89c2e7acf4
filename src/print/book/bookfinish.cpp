// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/bookfinish.h"

#include <QDate>
#include <QFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>

namespace luve::book {

namespace {
// Whether two values of resource dictionaries stand for the same thing.
bool sameResource(QPDFObjectHandle a, QPDFObjectHandle b)
{
    if (a.isIndirect() || b.isIndirect())
        return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    return a.unparse() == b.unparse();
}

// Adds a page's resources (fonts, colour spaces, graphics states, ...) to those the pages
// share. False, with nothing added, when one of its names stands for something else there.
bool mergeResources(QPDFObjectHandle shared, QPDFObjectHandle resources)
{
    const std::set<std::string> categories = resources.getKeys();
    for (const std::string &category : categories) {
        QPDFObjectHandle names = resources.getKey(category);
        if (!shared.hasKey(category))
            continue;
        QPDFObjectHandle known = shared.getKey(category);
        if (!names.isDictionary() || !known.isDictionary()) {
            if (!sameResource(known, names))
                return false;
            continue;
        }
        for (const std::string &name : names.getKeys()) {
            if (known.hasKey(name) && !sameResource(known.getKey(name), names.getKey(name)))
                return false;
        }
    }
    for (const std::string &category : categories) {
        QPDFObjectHandle names = resources.getKey(category);
        if (!shared.hasKey(category)) {
            shared.replaceKey(category, names.isDictionary() ? names.shallowCopy() : names);
            continue;
        }
        QPDFObjectHandle known = shared.getKey(category);
        if (!names.isDictionary())
            continue;
        for (const std::string &name : names.getKeys()) {
            if (!known.hasKey(name))
                known.replaceKey(name, names.getKey(name));
        }
    }
    return true;
}

// The pages in their order, each reduced to what is its own. QPdfWriter gives every page its
// own resource dictionary, media box and (empty) annotation array, and qpdf keeps every
// object it has read until it is done: for a report of thousands of pages those would take
// most of its memory. The pages inherit one resource dictionary and one media box from the
// page tree instead, as PDF provides; a page whose resources use a name for something else,
// or whose paper differs, keeps its own. QPdfWriter refers to a page's resources and
// annotations from that page alone, so once the page lets go of them they are emptied at
// once, and qpdf neither keeps nor writes them.
std::vector<QPDFObjectHandle> sharePageAttributes(QPDF &pdf)
{
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = tree.getKey("/Kids");
    if (!kids.isArray())
        throw std::runtime_error("Das Seitenverzeichnis fehlt.");
    // A page tree that already hands attributes down is left as it is.
    const bool shareResources = !tree.hasKey("/Resources");
    const bool shareBox = !tree.hasKey("/MediaBox");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle box;
    // qpdf keeps each name it reads as an object of its own, with its bookkeeping: the pages
    // and their contents share one of each instead.
    QPDFObjectHandle pageType = QPDFObjectHandle::newName("/Page");
    QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
    // Another page that refers to an emptied object finds null there: nothing of its own.
    auto empty = [&pdf](QPDFObjectHandle object) {
        if (object.isIndirect())
            pdf.replaceObject(object.getObjGen(), QPDFObjectHandle::newNull());
    };

    std::vector<QPDFObjectHandle> pages;
    const int count = kids.getArrayNItems();
    pages.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle page = kids.getArrayItem(i);
        // QPdfWriter hangs every page directly below the root.
        if (!page.isDictionaryOfType("/Page"))
            throw std::runtime_error("Das Seitenverzeichnis ist verschachtelt.");
        pages.push_back(page);
        page.replaceKey("/Type", pageType);
        QPDFObjectHandle content = page.getKey("/Contents");
        if (content.isStream()) {
            QPDFObjectHandle dict = content.getDict();
            if (dict.getKey("/Filter").isNameAndEquals("/FlateDecode"))
                dict.replaceKey("/Filter", flate);
        }

        QPDFObjectHandle own = page.getKey("/Resources");
        if (shareResources) {
            if (own.isNull()) {
                page.removeKey("/Resources");
            } else if (own.isDictionary() && mergeResources(resources, own)) {
                page.removeKey("/Resources");
                empty(own);
            }
        }
        QPDFObjectHandle paper = page.getKey("/MediaBox");
        if (shareBox && paper.isArray()) {
            if (!box.isInitialized())
                box = paper.isIndirect() ? paper : paper.shallowCopy();
            if (paper.unparseResolved() == box.unparseResolved())
                page.removeKey("/MediaBox");
        }
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (annotations.isNull() || (annotations.isArray() && annotations.getArrayNItems() == 0)) {
            page.removeKey("/Annots");
            empty(annotations);
        }
    }
    if (shareResources && !resources.getKeys().empty())
        tree.replaceKey("/Resources", pdf.makeIndirectObject(resources));
    if (box.isInitialized())
        tree.replaceKey("/MediaBox", box);
    return pages;
}

// qpdf's end of the line: the finished PDF into the output's device, every write checked. A
// file qpdf opened itself would let the failure of its last flush pass unseen.
class DevicePipeline : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice &device) : Pipeline("output", nullptr), m_device(device) {}

    void write(unsigned char const *data, size_t length) override
    {
        if (m_device.write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
            throw std::runtime_error("Schreibfehler");
    }
    void finish() override {}

private:
    QIODevice &m_device;
};

// Where an outline item or a link leads: the page, with the place at the top of the window
// and the zoom left as it is.
QPDFObjectHandle destination(const std::vector<QPDFObjectHandle> &pages, Place place,
                             QPDFObjectHandle xyz)
{
    QPDFObjectHandle made = QPDFObjectHandle::newArray();
    made.appendItem(pages[size_t(place.page) - 1]);
    made.appendItem(xyz);
    made.appendItem(QPDFObjectHandle::newNull());
    made.appendItem(QPDFObjectHandle::newReal(double(kPaper.height() - place.y + 4), 1));
    made.appendItem(QPDFObjectHandle::newNull());
    return made;
}

// The links as annotations of their pages, without a border.
void addLinks(QPDF &pdf, const std::vector<QPDFObjectHandle> &pages, const std::vector<Link> &links)
{
    const QPDFObjectHandle annot = QPDFObjectHandle::newName("/Annot");
    const QPDFObjectHandle subtype = QPDFObjectHandle::newName("/Link");
    const QPDFObjectHandle xyz = QPDFObjectHandle::newName("/XYZ");
    const QPDFObjectHandle border = QPDFObjectHandle::parse("[0 0 0]");
    std::vector<QPDFObjectHandle> annotations(pages.size());
    auto valid = [&pages](int page) { return page >= 1 && size_t(page) <= pages.size(); };
    for (const Link &link : links) {
        if (!valid(link.page) || !valid(link.target.page))
            continue;
        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", annot);
        annotation.replaceKey("/Subtype", subtype);
        // PDF counts from the foot of the paper up.
        annotation.replaceKey(
            "/Rect", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                         QPDFObjectHandle::newReal(link.area.left(), 2),
                         QPDFObjectHandle::newReal(kPaper.height() - link.area.bottom(), 2),
                         QPDFObjectHandle::newReal(link.area.right(), 2),
                         QPDFObjectHandle::newReal(kPaper.height() - link.area.top(), 2)}));
        annotation.replaceKey("/Border", border);
        annotation.replaceKey("/Dest", destination(pages, link.target, xyz));
        QPDFObjectHandle &list = annotations[size_t(link.page) - 1];
        if (!list.isInitialized())
            list = QPDFObjectHandle::newArray();
        list.appendItem(pdf.makeIndirectObject(annotation));
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        if (annotations[i].isInitialized())
            QPDFObjectHandle(pages[i]).replaceKey("/Annots", annotations[i]);
    }
}

} // namespace

Result<void> finishPdf(const QString &written, OutputFile &out, int frontPages,
                       const std::vector<OutlineItem> &outline, const std::vector<Link> &links,
                       const QDate &date)
{
    const QByteArray writtenName = QFile::encodeName(written);
    try {
        QPDF pdf;
        // qpdf describes every object it reads by the file's name: without one, thousands of
        // copies of a long temporary path stay out of memory. Its messages name the object.
        pdf.processFile("", QUtil::safe_fopen(writtenName.constData(), "rb"), true);
        std::vector<QPDFObjectHandle> pages = sharePageAttributes(pdf);
        if (size_t(frontPages) <= pages.size())
            std::rotate(pages.begin(), pages.end() - frontPages, pages.end());
        pdf.getRoot().getKey("/Pages").replaceKey("/Kids", QPDFObjectHandle::newArray(pages));
        addLinks(pdf, pages, links);
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            info.replaceKey(
                "/CreationDate",
                QPDFObjectHandle::newString(
                    date.toString(QStringLiteral("'D:'yyyyMMdd'000000Z'")).toStdString()));
        }

        QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        // The open items from the top down: each with its last child and its count.
        struct Open
        {
            QPDFObjectHandle item;
            QPDFObjectHandle last;
            int children = 0;
        };
        std::vector<Open> open{{root, {}, 0}};
        QPDFObjectHandle xyz = QPDFObjectHandle::newName("/XYZ");
        auto close = [&open]() {
            Open &done = open.back();
            if (done.children > 0) {
                done.item.replaceKey("/Last", done.last);
                done.item.replaceKey("/Count", QPDFObjectHandle::newInteger(done.children));
            }
            open.pop_back();
        };
        for (const OutlineItem &item : outline) {
            if (item.place.page < 1 || size_t(item.place.page) > pages.size())
                continue;
            while (int(open.size()) > item.level + 1)
                close();
            Open &parent = open.back();
            QPDFObjectHandle entry = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            entry.replaceKey(
                "/Title", QPDFObjectHandle::newUnicodeString(printable(item.title).toStdString()));
            entry.replaceKey("/Parent", parent.item);
            entry.replaceKey("/Dest", destination(pages, item.place, xyz));
            if (parent.last.isInitialized()) {
                parent.last.replaceKey("/Next", entry);
                entry.replaceKey("/Prev", parent.last);
            } else {
                parent.item.replaceKey("/First", entry);
            }
            parent.last = entry;
            ++parent.children;
            open.push_back({entry, {}, 0});
        }
        while (open.size() > 1)
            close();
        if (open.front().children > 0) {
            root.replaceKey("/Last", open.front().last);
            root.replaceKey("/Count", QPDFObjectHandle::newInteger(open.front().children));
            pdf.getRoot().replaceKey("/Outlines", root);
            pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }

        DevicePipeline output(out.device());
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        // Objects are copied as they stand; packing them into object streams would keep
        // them all in memory at once.
        writer.setObjectStreamMode(qpdf_o_disable);
        // The page streams are compressed already: copied as they are, not unpacked and packed
        // again, which took a quarter of the whole run.
        writer.setDecodeLevel(qpdf_dl_none);
        // The same entries give the same bytes: the file's ID from its content, its date the
        // report's, not the moment it was written.
        writer.setDeterministicID(true);
        writer.write();
    } catch (const std::exception &e) {
        // A failed write has its cause from the system; anything else is qpdf's.
        Result<void> finished = out.finish();
        if (!finished)
            return finished;
        return Error{QStringLiteral("Die PDF-Datei „%1“ konnte nicht fertiggestellt werden: %2")
                         .arg(nativePath(out.path()), QString::fromLocal8Bit(e.what()))};
    }
    return {};
}

} // namespace luve::book
