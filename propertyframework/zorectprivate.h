/*
 * Shared template logic behind the integer and real rectangle managers. A record per property
 * holds the rectangle and its constraint, and the four parts are mirrored into sub-properties.
 * setValue normalizes an incoming rectangle and cuts it to the constraint. setConstraint fits the
 * stored value, re-ranges the parts and pushes their values under a guard, so the echoed
 * sub-changes are ignored. subChanged is the way back from a part: adjusted rebuilds the whole
 * rectangle, and it goes through setValue like any other value.
 */
#pragma once

#include <QtGlobal>

#include <type_traits>

#include "zocompoundprivate.h"

// Rectangle properties with "X", "Y", "Width" and "Height" parts kept inside a
// constraint rectangle, for integer and real rectangles. Edges are compared as
// left + width, which is one past QRect::right(), so both kinds share the sums.
template <class Manager, class Rec, class SubManager, bool MarksValueSet>
class ZoRectPrivate : public ZoCompoundPrivate<Manager, Rec, SubManager>
{
public:
    // The order must match the four names passed to initialize and the count of 4 given to the
    // base, because a sub-property's index is its kind.
    enum Kind { X, Y, Width, Height };
    using Rect = decltype(Rec::value);
    using Coord = std::decay_t<decltype(std::declval<Rect>().x())>;
    // Integer edges are summed without overflow.
    using Wide = std::conditional_t<std::is_integral<Coord>::value, qint64, double>;

    explicit ZoRectPrivate(Manager *manager) : ZoCompoundPrivate<Manager, Rec, SubManager>(manager, 4) {}

    // Any kind past Width reads the height, so kinds out of range fall into that branch.
    static Coord part(const Rect &rect, int kind)
    {
        switch (kind) {
        case X: return rect.x();
        case Y: return rect.y();
        case Width: return rect.width();
        default: return rect.height();
        }
    }

    // Widening keeps large sums exact. For example, 2147483000 + 1000 gives 2147484000 instead of
    // wrapping.
    static Wide farEdge(Coord start, Coord length) { return Wide(start) + Wide(length); }

    // Int coordinates are bounded to the int range before narrowing, so a far edge of 2147484000
    // becomes 2147483647. Real coordinates are narrowed without bounding.
    static Coord clampedEdge(Wide edge)
    {
        if constexpr (std::is_integral<Coord>::value)
            return Coord(qBound<Wide>(-2147483647 - 1, edge, 2147483647));
        return Coord(edge);
    }

    // Cuts a rectangle to the constraint; false when nothing of it lies inside.
    static bool cut(Rect &rect, const Rect &constraint)
    {
        // A contained rectangle is returned untouched without computing the overlap.
        if (constraint.contains(rect))
            return true;
        const Wide left = qMax<Wide>(constraint.x(), rect.x());
        const Wide top = qMax<Wide>(constraint.y(), rect.y());
        const Wide right = qMin(farEdge(constraint.x(), constraint.width()), farEdge(rect.x(), rect.width()));
        const Wide bottom = qMin(farEdge(constraint.y(), constraint.height()), farEdge(rect.y(), rect.height()));
        // A zero-size overlap still counts. With constraint (0,0,10,10) and rect (10,2,5,5), left
        // and right are both 10, so the result is the empty rect (10,2,0,5) rather than a
        // rejection.
        if (right - left < 0 || bottom - top < 0)
            return false;
        rect = Rect(Coord(left), Coord(top), Coord(right - left), Coord(bottom - top));
        return true;
    }

    // Shrinks a rectangle to the constraint's size, then moves it inside.
    static Rect fit(Rect rect, const Rect &constraint)
    {
        // Example: constraint (0,0,100,50) and rect (80,10,40,60). The height drops to 50, the far
        // x of 120 moves the rect left to 100-40=60, the far y of 60 moves it up to 50-50=0, and
        // the result is (60,0,40,50).
        if (rect.width() > constraint.width())
            rect.setWidth(constraint.width());
        if (rect.height() > constraint.height())
            rect.setHeight(constraint.height());
        if (rect.x() < constraint.x())
            rect.moveLeft(constraint.x());
        else if (farEdge(rect.x(), rect.width()) > farEdge(constraint.x(), constraint.width()))
            rect.moveLeft(clampedEdge(farEdge(constraint.x(), constraint.width()) - rect.width()));
        if (rect.y() < constraint.y())
            rect.moveTop(constraint.y());
        else if (farEdge(rect.y(), rect.height()) > farEdge(constraint.y(), constraint.height()))
            rect.moveTop(clampedEdge(farEdge(constraint.y(), constraint.height()) - rect.height()));
        return rect;
    }

    void initialize(ZoProperty *property)
    {
        ZoCompoundPrivate<Manager, Rec, SubManager>::initialize(property, {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                                                QStringLiteral("Height")}, true);
    }

    // The record argument is ignored and the stored record is read again. The parts are written in
    // Kind order.
    void pushValue(ZoProperty *property, const Rec &)
    {
        const Rect rect = this->record(property)->value;
        for (int kind = X; kind <= Height; ++kind)
            this->setSubValue(kind, property, part(rect, kind));
    }

    void setValue(ZoProperty *property, Rect rect)
    {
        const Rec *r = this->record(property);
        // Unknown properties and values the traits reject are dropped without any signal.
        if (!r || !ZoValueTraits<Rect>::valid(rect))
            return;
        // Negative widths or heights are flipped before cutting.
        rect = rect.normalized();
        // A rectangle lying wholly outside the constraint is dropped, not moved inside.
        if (!cut(rect, r->constraint))
            return;
        ZoRules::setValue(this, property, rect);
    }

    // The parts' ranges and values follow the constraint in one guarded push,
    // so no half-fitted rectangle is ever stored or announced.
    void setConstraint(ZoProperty *property, Rect constraint)
    {
        Rec *r = this->record(property);
        if (!r || !ZoValueTraits<Rect>::valid(constraint))
            return;
        constraint = constraint.normalized();
        // An equal constraint returns here, so no signal fires and the parts keep their ranges.
        if (ZoValueTraits<Rect>::equal(constraint, r->constraint))
            return;
        // The old value is kept so that the end of the method can tell whether fitting changed it.
        const Rect old = r->value;
        r->constraint = constraint;
        // Unlike setValue, this path fits the value by shrinking and moving it, so the stored
        // value is never dropped.
        if (!constraint.contains(r->value))
            r->value = fit(r->value, constraint);
        // The signal goes out before the parts are re-ranged, so slots connected to it still see
        // the old part ranges.
        emit this->q->constraintChanged(property, constraint);
        {
            // The guard is given pushing, which subChanged tests, so the sub-managers' echoes of
            // the writes below do not set the value again.
            ZoRules::PushGuard guard(this->pushing);
            // X and Y range from the near edge to the far edge. Constraint (10,20,100,50) gives X
            // 10..110 and Y 20..70.
            this->setSubRange(X, property, constraint.x(), clampedEdge(farEdge(constraint.x(), constraint.width())));
            this->setSubRange(Y, property, constraint.y(), clampedEdge(farEdge(constraint.y(), constraint.height())));
            // Sizes range from zero up to the constraint's size.
            this->setSubRange(Width, property, Coord(0), constraint.width());
            this->setSubRange(Height, property, Coord(0), constraint.height());
            pushValue(property, *this->record(property));
        }
        // The pushes run signal connections, so the record is looked up and null-checked again. If
        // the property is gone, nothing is announced.
        r = this->record(property);
        if (r && !ZoValueTraits<Rect>::equal(r->value, old))
            ZoRules::announceValue(this, property);
    }

    // links.owner maps a part to its parent property and writes the part's index into kind. A
    // sub-property with no owner is ignored.
    void subChanged(ZoProperty *sub, Coord value)
    {
        int kind = X;
        ZoProperty *property = this->links.owner(sub, &kind);
        if (!property)
            return;
        if (!this->pushing)
            setValue(property, adjusted(*this->record(property), kind, value));
        // MarksValueSet is fixed per instantiation. When it is true, even guarded or rejected
        // edits set the flag.
        if (MarksValueSet)
            property->setValueSet(true);
    }

private:
    // The stored rectangle with one part replaced; a grown size is moved back
    // inside the constraint's far edge.
    static Rect adjusted(const Rec &r, int kind, Coord value)
    {
        Rect rect = r.value;
        const Rect &c = r.constraint;
        switch (kind) {
        case X:
            // Moving keeps the size. The result may stick out of the constraint, and setValue then
            // cuts it.
            rect.moveLeft(value);
            break;
        case Y:
            rect.moveTop(value);
            break;
        case Width:
            rect.setWidth(value);
            // Example: constraint (0,0,100,100), rect (70,0,20,10) and a new width of 50. The far
            // edge of 120 exceeds 100, so the rect moves to x 50 and becomes (50,0,50,10).
            if (farEdge(rect.x(), value) > farEdge(c.x(), c.width()))
                rect.moveLeft(clampedEdge(farEdge(c.x(), c.width()) - value));
            break;
        default:
            rect.setHeight(value);
            if (farEdge(rect.y(), value) > farEdge(c.y(), c.height()))
                rect.moveTop(clampedEdge(farEdge(c.y(), c.height()) - value));
            break;
        }
        return rect;
    }
};
