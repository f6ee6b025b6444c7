/*
 * Shared template logic behind the integer and real size managers, split over a Width part and a
 * Height part. pushValue writes the stored size out to the parts. pushRange writes each part's
 * range and then its value. subChanged turns a part edit back into a whole-size set that the
 * shared rules bound by the stored range.
 */
#pragma once

#include <type_traits>

#include "zocompoundprivate.h"

// Size properties with "Width" and "Height" parts kept inside a size range,
// for integer and real sizes. The parts mark the property value-set.
template <class Manager, class Rec, class SubManager>
class ZoSizePrivate : public ZoCompoundPrivate<Manager, Rec, SubManager>
{
public:
    enum Kind { Width, Height };
    using Size = decltype(Rec::value);
    using Coord = std::decay_t<decltype(std::declval<Size>().width())>;

    explicit ZoSizePrivate(Manager *manager) : ZoCompoundPrivate<Manager, Rec, SubManager>(manager, 2) {}

    // Any kind other than Width reads the height.
    static Coord part(const Size &size, int kind) { return kind == Width ? size.width() : size.height(); }

    void initialize(ZoProperty *property)
    {
        ZoCompoundPrivate<Manager, Rec, SubManager>::initialize(property, {QStringLiteral("Width"), QStringLiteral("Height")}, true);
    }

    void pushValue(ZoProperty *property, const Rec &)
    {
        const Size size = this->record(property)->value;
        for (int kind = Width; kind <= Height; ++kind)
            this->setSubValue(kind, property, part(size, kind));
    }

    void pushRange(ZoProperty *property)
    {
        // A copy, so the loop reads fixed values even if the pushes run slots that change the
        // record.
        const Rec r = *this->record(property);
        for (int kind = Width; kind <= Height; ++kind) {
            this->setSubRange(kind, property, part(r.minimum, kind), part(r.maximum, kind));
            // The value follows its range, so a range of 10..20 is in place before the value 15 is
            // written.
            this->setSubValue(kind, property, part(r.value, kind));
        }
    }

    void subChanged(ZoProperty *sub, Coord length)
    {
        int kind = Width;
        ZoProperty *property = this->links.owner(sub, &kind);
        if (!property)
            return;
        // Echoes of pushes leave the stored size alone. The other part keeps its stored length.
        if (!this->pushing) {
            Size size = this->record(property)->value;
            if (kind == Width)
                size.setWidth(length);
            else
                size.setHeight(length);
            ZoRules::setBoundedValue(this, property, size);
        }
        // The flag is set even while pushing.
        property->setValueSet(true);
    }
};
