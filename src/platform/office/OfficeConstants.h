// The numeric codes of the presentation object model, as the add-in tests them.
#pragma once

#include <cstdint>

namespace korrin::office {

// MsoTriState
inline constexpr std::int32_t msoTrue = -1;
inline constexpr std::int32_t msoFalse = 0;
inline constexpr std::int32_t msoTriStateMixed = -2;

// MsoShapeType
inline constexpr std::int32_t msoShapeTypeMixed = -2;
inline constexpr std::int32_t msoAutoShape = 1;
inline constexpr std::int32_t msoChart = 3;
inline constexpr std::int32_t msoFreeform = 5;
inline constexpr std::int32_t msoGroup = 6;
inline constexpr std::int32_t msoEmbeddedOLEObject = 7;
inline constexpr std::int32_t msoLine = 9;
inline constexpr std::int32_t msoLinkedOLEObject = 10;
inline constexpr std::int32_t msoLinkedPicture = 11;
inline constexpr std::int32_t msoOLEControlObject = 12;
inline constexpr std::int32_t msoPicture = 13;
inline constexpr std::int32_t msoPlaceholder = 14;
inline constexpr std::int32_t msoMedia = 16;
inline constexpr std::int32_t msoTextBox = 17;
inline constexpr std::int32_t msoTable = 19;
inline constexpr std::int32_t msoSmartArt = 24;

// PpPlaceholderType
inline constexpr std::int32_t ppPlaceholderMixed = -2;
inline constexpr std::int32_t ppPlaceholderTitle = 1;
inline constexpr std::int32_t ppPlaceholderBody = 2;
inline constexpr std::int32_t ppPlaceholderCenterTitle = 3;
inline constexpr std::int32_t ppPlaceholderSubtitle = 4;
inline constexpr std::int32_t ppPlaceholderVerticalTitle = 5;
inline constexpr std::int32_t ppPlaceholderVerticalBody = 6;
inline constexpr std::int32_t ppPlaceholderObject = 7;
inline constexpr std::int32_t ppPlaceholderChart = 8;
inline constexpr std::int32_t ppPlaceholderBitmap = 9;
inline constexpr std::int32_t ppPlaceholderMediaClip = 10;
inline constexpr std::int32_t ppPlaceholderOrgChart = 11;
inline constexpr std::int32_t ppPlaceholderTable = 12;
inline constexpr std::int32_t ppPlaceholderSlideNumber = 13;
inline constexpr std::int32_t ppPlaceholderHeader = 14;
inline constexpr std::int32_t ppPlaceholderFooter = 15;
inline constexpr std::int32_t ppPlaceholderDate = 16;
inline constexpr std::int32_t ppPlaceholderVerticalObject = 17;
inline constexpr std::int32_t ppPlaceholderPicture = 18;

// PpSelectionType
inline constexpr std::int32_t ppSelectionNone = 0;
inline constexpr std::int32_t ppSelectionSlides = 1;
inline constexpr std::int32_t ppSelectionShapes = 2;
inline constexpr std::int32_t ppSelectionText = 3;

// PpMouseActivation and PpActionType
inline constexpr std::int32_t ppMouseClick = 1;
inline constexpr std::int32_t ppMouseOver = 2;
inline constexpr std::int32_t ppActionNone = 0;
inline constexpr std::int32_t ppActionHyperlink = 7;

// PpSlideShowType and PpSlideShowAdvanceMode
inline constexpr std::int32_t ppShowTypeSpeaker = 1;
inline constexpr std::int32_t ppShowTypeWindow = 2;
inline constexpr std::int32_t ppShowTypeKiosk = 3;
inline constexpr std::int32_t ppSlideShowManualAdvance = 1;
inline constexpr std::int32_t ppSlideShowUseSlideTimings = 2;
inline constexpr std::int32_t ppSlideShowRehearseNewTimings = 3;

// PpViewType
inline constexpr std::int32_t ppViewSlide = 1;
inline constexpr std::int32_t ppViewSlideMaster = 2;
inline constexpr std::int32_t ppViewNotesPage = 3;
inline constexpr std::int32_t ppViewSlideSorter = 7;
inline constexpr std::int32_t ppViewNormal = 9;
inline constexpr std::int32_t ppAlertsNone = 1;
inline constexpr std::int32_t ppAlertsAll = 2;

// PpUpdateOption and MsoScaleFrom
inline constexpr std::int32_t ppUpdateOptionManual = 1;
inline constexpr std::int32_t ppUpdateOptionAutomatic = 2;
inline constexpr std::int32_t msoScaleFromTopLeft = 0;
inline constexpr std::int32_t msoScaleFromMiddle = 1;
inline constexpr std::int32_t msoScaleFromBottomRight = 2;

// PpSaveAsFileType
inline constexpr std::int32_t ppSaveAsOpenXMLPresentation = 24;
inline constexpr std::int32_t ppSaveAsDefault = 11;

// "Object doesn't support this property or method" of a late-bound call.
inline constexpr std::int32_t kErrNoSuchMember = 438;

// The number the presentation program raises for a misuse of its object model
// (an index out of range, a member that does not apply, no slide show running).
inline constexpr std::int32_t kErrObjectModel = static_cast<std::int32_t>(0x80048240u);

}  // namespace korrin::office
