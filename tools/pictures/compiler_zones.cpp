// Special zones and the start and enemy markers.
#include "tools/pictures/compiler_state.h"

#include "tools/pictures/fixed_colours.h"

namespace picture_compiler {

void Compiler::zoneStatement() {
    if (!out.levelPicture) throw Refusal{"special zones belong to level pictures"};
    if (wordCount() < 3) throw Refusal{"expected: zone NAME SHAPE ... (for example: zone water rect 10 150 40 30)"};
    const ZoneKind* kind = findZone(word(1));
    if (!kind) throw Refusal{"'" + word(1) + "' is not a special zone (" + zoneNameList() + ")"};
    // A trailing 'striped' draws the zone as slanted stripes of its colour and black, leaning the
    // way a belt runs: the hazard look of a conveyor. Any three pixels side by side keep one stripe.
    const bool striped = current->words.back() == "striped";
    SourceLine shortened = *current;
    if (striped) shortened.words.pop_back();
    const Shape shape = shapeOf(shortened, 2);
    std::vector<int> kept;
    for (int o : shape.offsets) {
        const int x = o % PictureWidth, y = o / PictureWidth;
        const int lean = kind->index == CarryLeftColour ? x - y + 1024 : x + y;
        if (striped && (lean >> 1) % 2) {
            out.pixels[o] = 0;
            continue;
        }
        out.pixels[o] = static_cast<uint8_t>(kind->index);
        kept.push_back(o);
    }
    zones.push_back(ZoneRecord{kind, where(*current), kept});
    begin();
}

std::string Compiler::zoneNameList() {
    std::string s;
    for (int i = 0; i < ZoneKindCount; ++i) s += (i ? ", " : "") + std::string(ZoneKinds[i].name);
    return s;
}

void Compiler::startStatement() {
    if (!out.levelPicture) throw Refusal{"start markers belong to level pictures"};
    expectWords(4, 4, "start 1|2|3 X Y");
    const int slot = numberAt(1);
    if (slot < 1 || slot > 3) throw Refusal{"commandos are numbered 1, 2 and 3"};
    markers.push_back(MarkerRecord{StartMarkers[slot - 1], xAt(2), yAt(3), where(*current)});
    begin();
}

void Compiler::enemyStatement() {
    if (!out.levelPicture) throw Refusal{"enemy markers belong to level pictures"};
    expectWords(4, 4, "enemy KIND X Y");
    const EnemyKind kind = findEnemyKind(word(1));
    if (kind == NoEnemy) throw Refusal{"'" + word(1) + "' is not an enemy kind (slowchaser, fastchaser, wanderer, vpatrol, hpatrol)"};
    markers.push_back(MarkerRecord{enemyMarker(kind), xAt(2), yAt(3), where(*current)});
    begin();
}

}  // namespace picture_compiler
