/*
 * Paints a horizontal header one section at a time, handing sections without a group to
 * QHeaderView. A grouped section works out the whole run of equal neighbours, draws the shared
 * cell at that full width but clipped to itself, then draws its own heading underneath. The slices
 * join into one centred caption only because each section of a run computes the same span.
 */
#include "shell/windows/group_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace tolvera::kit {

GroupHeader::GroupHeader(QStringList groups, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), groups_(std::move(groups)) {
    setSectionsClickable(false);
    setHighlightSections(false);
}

// An index outside the list, such as a column beyond its end, counts as ungrouped.
QString GroupHeader::groupOf(int logical) const { return logical >= 0 && logical < groups_.size() ? groups_[logical] : QString(); }

void GroupHeader::drawCell(QPainter* painter, const QRect& rect, const QRect& clip, int section, const QString& text) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = section;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    painter->setClipRect(clip);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void GroupHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
    const QString group = groupOf(section);
    if (group.isEmpty()) {
        QHeaderView::paintSection(painter, rect, section);
        return;
    }
    // Takes what follows the first line break: "Konta\nDuguje" gives "Duguje", and a heading
    // without a break gives an empty lower cell.
    const QString own = model() ? model()->headerData(section, orientation(), Qt::DisplayRole).toString().section('\n', 1) : QString();
    const int top = rect.height() / 2;
    // The run of neighbours in sight that share the group: one cell across them.
    int first = visualIndex(section), last = first;
    while (first > 0 && groupOf(logicalIndex(first - 1)) == group) --first;
    while (last + 1 < count() && groupOf(logicalIndex(last + 1)) == group) ++last;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const QRect span(left, rect.top(), right - left, top);
    drawCell(painter, span, QRect(rect.left(), rect.top(), rect.width(), top), section, group);
    // The lower cell takes the odd pixel: a height of 41 splits into 20 and 21.
    const QRect below(rect.left(), rect.top() + top, rect.width(), rect.height() - top);
    drawCell(painter, below, below, section, own);
}

} // namespace tolvera::kit
