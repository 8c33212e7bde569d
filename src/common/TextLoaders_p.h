// The six loaders of the interface texts; only modDeclares::SetLanguage runs them.
#pragma once

namespace korrin::modDeclares {

// Each assigns every interface text in its language: the others run LoadTextsEN first and then
// assign only the texts they translate.
void LoadTextsEN();
void LoadTextsDE();
void LoadTextsDK();
void LoadTextsES();
void LoadTextsFR();
void LoadTextsNL();

}  // namespace korrin::modDeclares
