// The art of the attacks. An attack sheet is drawn from the attack definitions (content/attacks/
// attacks.xml): every cell a definition plays is drawn in that definition's look, as phase i of the
// n frames it lists, so the sheets always match the definitions' frame lists. A glurb sheet that an
// attack also uses (the Knight's lance charge) gets the attack's cells the same way.
#pragma once

#include <string>
#include <vector>

#include "../common/Image.h"

namespace content {

class Generator;

namespace attackart {

// Draws frame `phase` of `count` of the attack `name` into a square cell. Throws for an attack
// without a look.
void drawFrame(Image& cell, const std::string& name, int phase, int count);

// Draws into `sheet` (cut into square frames of `frame` pixels) every cell that a definition of
// `attacksXml` plays from the sheet `sheetPath`, skipping cells in `skip` and cells already drawn.
// Definitions cut the sheet into 1-pixel frames get that pixel set. Returns the number of cells drawn.
int drawSheetCells(Image& sheet, const std::string& sheetPath, int frame, const std::string& attacksXml,
                   const std::vector<int>& skip = {});

}  // namespace attackart

void registerAttackArt();

}  // namespace content
