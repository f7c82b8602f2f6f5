/*
 * Holds the library's built-in 16 x 16 pictures as XPM string arrays and hands them out by name
 * through a C interface. fnGlyphbank returns the matching array from the glyphs table, or
 * missing_xpm when the name is unknown or null, so its result is never null. glyphbankHas reports
 * whether the name is in the table, which lets a caller tell a real icon from the fallback. Every
 * array has static storage, so a returned pointer stays valid for the whole run.
 */
#include "glyphbank.h"

#include <cstring>

// Our own 16 x 16 drawings, one character per pixel.

namespace {

// In each XPM array the first string gives width, height, number of colours and characters per
// pixel. The next strings map each character to a colour, where None is transparent, and the rest
// are the pixel rows. A new drawing must keep these counts consistent with its rows.
const char *const filenew_xpm[] = {
    "16 16 5 1",
    ". c None",
    "# c #303030",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "y c #F0C000",
    "..#######.......",
    "..#wwwww##......",
    "..#wwwww#w#.....",
    "..#wwwww####....",
    "..#wwwwwwgg#....",
    "..#wwwwwwww#.y..",
    "..#wwwwwwww#yyy.",
    "..#wwwwwwww#.y..",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..##########....",
    "................"};

const char *const filedelete_xpm[] = {
    "16 16 5 1",
    ". c None",
    "# c #303030",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "r c #D02020",
    "..#######.......",
    "..#wwwww##......",
    "..#wwwww#w#.....",
    "..#wwwww####....",
    "..#wwwwwwgg#....",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..#wwwwrr..rr...",
    "..#wwwwwrrrr....",
    "..#wwwwww.rr....",
    "..#wwwwwrrrr....",
    "..#wwwwrr..rr...",
    "..#wwwwwwww#....",
    "..#wwwwwwww#....",
    "..##########....",
    "................"};

const char *const duplicate_xpm[] = {
    "16 16 5 1",
    ". c None",
    "# c #303030",
    "w c #FFFFFF",
    "b c #A0C0F0",
    "g c #20A020",
    "#######.........",
    "#bbbbb#.........",
    "#bbbbb#.........",
    "#bb#######......",
    "#bb#wwwww#......",
    "#bb#wwwww#......",
    "#bb#wwwww#......",
    "####wwwww#......",
    "...#wwwww#......",
    "...#wwwww#..g...",
    "...#######..g...",
    "..........ggggg.",
    "............g...",
    "............g...",
    "................",
    "................"};

const char *const copy_xpm[] = {
    "16 16 4 1",
    ". c None",
    "# c #303030",
    "w c #FFFFFF",
    "l c #808080",
    "#######.........",
    "#wwwww#.........",
    "#wllll#.........",
    "#wwwww#.........",
    "#wlll#######....",
    "#wwww#wwwww#....",
    "#wlll#wllll#....",
    "#wwww#wwwww#....",
    "######wllll#....",
    ".....#wwwww#....",
    ".....#wllll#....",
    ".....#wwwww#....",
    ".....#######....",
    "................",
    "................",
    "................"};

const char *const paste_xpm[] = {
    "16 16 6 1",
    ". c None",
    "# c #303030",
    "w c #FFFFFF",
    "o c #B08040",
    "s c #909090",
    "l c #808080",
    ".....####.......",
    "..###ssss###....",
    "..#ooossooo#....",
    "..#oooooooo#....",
    "..#oo#######....",
    "..#oo#wwwww##...",
    "..#oo#wllll#w#..",
    "..#oo#wwwww###..",
    "..#oo#wlllllw#..",
    "..#oo#wwwwwww#..",
    "..#oo#wlllllw#..",
    "..#oo#wwwwwww#..",
    "..####wlllllw#..",
    "......#wwwwww#..",
    "......########..",
    "................"};

const char *const up_xpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #203080",
    "b c #4070D0",
    "................",
    ".......##.......",
    "......#bb#......",
    ".....#bbbb#.....",
    "....#bbbbbb#....",
    "...#bbbbbbbb#...",
    "..#bbbbbbbbbb#..",
    ".#####bbbb#####.",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....######.....",
    "................",
    "................"};

const char *const down_xpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #203080",
    "b c #4070D0",
    "................",
    "................",
    ".....######.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".....#bbbb#.....",
    ".#####bbbb#####.",
    "..#bbbbbbbbbb#..",
    "...#bbbbbbbb#...",
    "....#bbbbbb#....",
    ".....#bbbb#.....",
    "......#bb#......",
    ".......##.......",
    "................"};

const char *const back_xpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #206020",
    "g c #40B040",
    "................",
    ".......#........",
    "......##........",
    ".....#g#........",
    "....#gg#........",
    "...#ggg########.",
    "..#gggggggggg#..",
    ".#ggggggggggg#..",
    ".#ggggggggggg#..",
    "..#gggggggggg#..",
    "...#ggg########.",
    "....#gg#........",
    ".....#g#........",
    "......##........",
    ".......#........",
    "................"};

const char *const forward_xpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #206020",
    "g c #40B040",
    "................",
    "........#.......",
    "........##......",
    "........#g#.....",
    "........#gg#....",
    ".########ggg#...",
    "..#gggggggggg#..",
    "..#ggggggggggg#.",
    "..#ggggggggggg#.",
    "..#gggggggggg#..",
    ".########ggg#...",
    "........#gg#....",
    "........#g#.....",
    "........##......",
    "........#.......",
    "................"};

// Shown for a name the library does not know: a magenta box with a cross,
// easy to spot on any page.
const char *const missing_xpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #000000",
    "m c #FF00FF",
    "################",
    "#mmmmmmmmmmmmmm#",
    "#m#mmmmmmmmmm#m#",
    "#mm#mmmmmmmm#mm#",
    "#mmm#mmmmmm#mmm#",
    "#mmmm#mmmm#mmmm#",
    "#mmmmm#mm#mmmmm#",
    "#mmmmmm##mmmmmm#",
    "#mmmmmm##mmmmmm#",
    "#mmmmm#mm#mmmmm#",
    "#mmmm#mmmm#mmmm#",
    "#mmm#mmmmmm#mmm#",
    "#mm#mmmmmmmm#mm#",
    "#m#mmmmmmmmmm#m#",
    "#mmmmmmmmmmmmmm#",
    "################"};

// Pairs a lookup name with its picture; both point to static data, so a Glyph owns nothing.
struct Glyph
{
    const char *name;
    const char *const *xpm;
};

// To add an icon, define its array above and add a row here. missing_xpm has no row, so it is
// reached only as the fallback.
const Glyph glyphs[] = {
    {"filenew", filenew_xpm},   {"filedelete", filedelete_xpm}, {"duplicate", duplicate_xpm},
    {"copy", copy_xpm},         {"paste", paste_xpm},           {"up", up_xpm},
    {"down", down_xpm},         {"back", back_xpm},             {"forward", forward_xpm},
};

const Glyph *find(const char *name)
{
    // A null name counts as unknown instead of being passed to strcmp.
    if (!name)
        return nullptr;
    // Linear scan with exact, case-sensitive comparison. The first matching row wins, so a
    // repeated name would hide any later row.
    for (const Glyph &g : glyphs) {
        if (std::strcmp(g.name, name) == 0)
            return &g;
    }
    return nullptr;
}

} // namespace

// C linkage keeps the symbol unmangled. An unknown name returns missing_xpm, so glyphIcon gets a
// visible image instead of a null array.
extern "C" const char *const *fnGlyphbank(const char *name)
{
    const Glyph *g = find(name);
    return g ? g->xpm : missing_xpm;
}

// Returns 1 when the name has its own drawing and 0 otherwise, including for a null name.
extern "C" int glyphbankHas(const char *name)
{
    return find(name) != nullptr;
}
