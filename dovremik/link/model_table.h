// The register models the first program knows, and finding the connected one.
#pragma once
#include <cstdint>

// One row of the model table.
struct ModelEntry {
  uint8_t ModelCode;
  const char* ModelName;
  int32_t ModelPluCount;
  int32_t PluCountMustMatch;
  uint32_t ModelMask;
  uint8_t ModelFlags;          // bit 0: wake with a line break before each ping
};


// 37 known models and a spare last row that takes a model code the table
// does not know (code 0xFF and an empty name until then).
constexpr int ModelCount = 38;
extern ModelEntry ModelTable[ModelCount];

// The spare row back to code 0xFF and no name.
void ResetModelTable();

// The first row holding the current model code; null when none does.
ModelEntry* FindModelByCode();

// The model code recognised from the identification reply in PacketBuffer
// (older generation: name number, type letters and PLU count); row 0's code
// when no row matches.
uint8_t FindModelByName();
