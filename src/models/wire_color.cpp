/*
 * Holds the colour tables for wires and looks up entries by name. Each table is built on its first
 * use and then handed out by const reference, so the references stay valid while the program runs.
 * The selectable table is put together from the other two, which makes their content and order
 * matter to it. Two-colour DIN entries are not written out with values but derived from their
 * names.
 */
#include "models/wire_color.h"

#include "utils/hashing.h"

#include <array>
#include <stdexcept>

namespace veltrion {

// Covers what operator== compares, the name and the values in order, so equal colours hash equally
// even when they do not share one value list.
std::size_t hashValue(const WireColor& color) {
    std::size_t seed = hashOf(color.name());
    for (ArgbColor value : color.colors()) hashCombine(seed, hashOf(value));
    return seed;
}

// "Green / Yellow" must stay last, because selectableWireColors takes it with back(). Its name has
// spaces around the slash, unlike the two-colour DIN names.
const std::vector<WireColor>& basicWireColors() {
    static const std::vector<WireColor> colors{
        {QStringLiteral("White"), {0xFFFFFFFF}},
        {QStringLiteral("Brown"), {0xFFA52A2A}},
        {QStringLiteral("Green"), {0xFF008000}},
        {QStringLiteral("Yellow"), {0xFFFFFF00}},
        {QStringLiteral("Grey"), {0xFF808080}},
        {QStringLiteral("Pink"), {0xFFFFC0CB}},
        {QStringLiteral("Blue"), {0xFF0000FF}},
        {QStringLiteral("Red"), {0xFFFF0000}},
        {QStringLiteral("Black"), {0xFF000000}},
        {QStringLiteral("Violet"), {0xFF800080}},
        {QStringLiteral("Green / Yellow"), {0xFF008000, 0xFFFFFF00}},
    };
    return colors;
}

namespace {

// Part colours of the two-colour DIN 47100 entries. Their brown differs
// from the single "Brown" of the sequence.
ArgbColor dinPartColor(QStringView part) {
    // Violet has no entry because no two-colour name uses it. A new name with another part needs a
    // row here first.
    struct Part {
        const char16_t* name;
        ArgbColor value;
    };
    static constexpr std::array<Part, 9> parts{{
        {u"White", 0xFFFFFFFF},
        {u"Brown", 0xFF795548},
        {u"Green", 0xFF4CAF50},
        {u"Yellow", 0xFFFFEB3B},
        {u"Grey", 0xFF808080},
        {u"Pink", 0xFFE91E63},
        {u"Blue", 0xFF2196F3},
        {u"Red", 0xFFF44336},
        {u"Black", 0xFF000000},
    }};
    for (const Part& p : parts)
        if (part == QStringView(p.name)) return p.value;
    // Thrown while the DIN table is being initialised, so the table stays unbuilt and the next
    // call tries again.
    throw std::logic_error("unknown DIN 47100 part colour");
}

}  // namespace

const std::vector<WireColor>& din47100WireColors() {
    static const std::vector<WireColor> colors = [] {
        std::vector<WireColor> list{
            {QStringLiteral("White"), {0xFFFFFFFF}},
            {QStringLiteral("Brown"), {0xFFA52A2A}},
            {QStringLiteral("Green"), {0xFF4CAF50}},
            {QStringLiteral("Yellow"), {0xFFFFEB3B}},
            {QStringLiteral("Grey"), {0xFF808080}},
            {QStringLiteral("Pink"), {0xFFE91E63}},
            {QStringLiteral("Blue"), {0xFF2196F3}},
            {QStringLiteral("Red"), {0xFFF44336}},
            {QStringLiteral("Black"), {0xFF000000}},
            {QStringLiteral("Violet"), {0xFF9C27B0}},
        };
        // The size must match the number of names: one too many does not compile, one too few
        // leaves a null pointer at the end. With the 10 single colours above, 34 names give the 44
        // entries.
        static constexpr std::array<const char16_t*, 34> twoColorNames{
            u"Grey/Pink",    u"Red/Blue",     u"White/Green", u"Brown/Green",  u"White/Yellow",
            u"Yellow/Brown", u"White/Grey",   u"Grey/Brown",  u"White/Pink",   u"Pink/Brown",
            u"White/Blue",   u"Brown/Blue",   u"White/Red",   u"Brown/Red",    u"White/Black",
            u"Brown/Black",  u"Grey/Green",   u"Yellow/Grey", u"Pink/Green",   u"Yellow/Pink",
            u"Green/Blue",   u"Yellow/Blue",  u"Green/Red",   u"Yellow/Red",   u"Green/Black",
            u"Yellow/Black", u"Grey/Blue",    u"Pink/Blue",   u"Grey/Red",     u"Pink/Red",
            u"Grey/Black",   u"Pink/Black",   u"Blue/Black",  u"Red/Black",
        };
        for (const char16_t* name : twoColorNames) {
            const QString text = QString::fromUtf16(name);
            // For "Grey/Pink" the slash is at 4: left(4) gives "Grey" and 0xFF808080, mid(5) gives
            // "Pink" and 0xFFE91E63. The values therefore follow the order of the name.
            const qsizetype slash = text.indexOf(u'/');
            list.emplace_back(text, std::vector<ArgbColor>{dinPartColor(QStringView(text).left(slash)),
                                                           dinPartColor(QStringView(text).mid(slash + 1))});
        }
        return list;
    }();
    return colors;
}

const std::vector<WireColor>& selectableWireColors() {
    static const std::vector<WireColor> colors = [] {
        // Works on a copy, since the DIN table is shared and const. The copied colours still share
        // their value lists, and the result has 45 entries.
        std::vector<WireColor> list = din47100WireColors();
        list.push_back(basicWireColors().back());
        return list;
    }();
    return colors;
}

// The match is exact, including case and spaces: "Green / Yellow" is found, "green" raises. The
// reference points into the static table, so the caller may keep it.
const WireColor& basicWireColor(QStringView name) {
    for (const WireColor& color : basicWireColors())
        if (color.name() == name) return color;
    throw std::logic_error("not a basic wire colour");
}

}  // namespace veltrion
