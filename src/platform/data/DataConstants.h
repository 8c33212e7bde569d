// The numbers the connections pass to and read from the data layer: object states, cursor
// and lock kinds, command options, schema kinds, field types and attributes, positions.
// They keep the values callers written against ADO expect.
#pragma once

namespace korrin::data {

// Object state (Connection.State, Recordset.State).
inline constexpr int adStateClosed = 0;
inline constexpr int adStateOpen = 1;
inline constexpr int adStateExecuting = 4;

// Cursor location. Every recordset here is client-side; the value is kept for callers.
inline constexpr int adUseServer = 2;
inline constexpr int adUseClient = 3;

// Cursor type. A client cursor is static whatever is asked.
inline constexpr int adOpenUnspecified = -1;
inline constexpr int adOpenForwardOnly = 0;
inline constexpr int adOpenKeyset = 1;
inline constexpr int adOpenDynamic = 2;
inline constexpr int adOpenStatic = 3;

// Lock type. Read-only refuses edits of loaded rows; a recordset built in memory is always
// editable (it has no source to protect).
inline constexpr int adLockUnspecified = -1;
inline constexpr int adLockReadOnly = 1;
inline constexpr int adLockPessimistic = 2;
inline constexpr int adLockOptimistic = 3;
inline constexpr int adLockBatchOptimistic = 4;

// Command options of Recordset.Open.
inline constexpr int adCmdUnspecified = -1;
inline constexpr int adCmdText = 1;
inline constexpr int adCmdTable = 2;
inline constexpr int adCmdStoredProc = 4;
inline constexpr int adCmdUnknown = 8;
inline constexpr int adCmdTableDirect = 512;

// Schema kinds of Connection.OpenSchema.
inline constexpr int adSchemaTables = 20;

// Field types.
inline constexpr int adEmpty = 0;
inline constexpr int adSmallInt = 2;
inline constexpr int adInteger = 3;
inline constexpr int adSingle = 4;
inline constexpr int adDouble = 5;
inline constexpr int adCurrency = 6;
inline constexpr int adDate = 7;
inline constexpr int adBSTR = 8;
inline constexpr int adBoolean = 11;
inline constexpr int adVariant = 12;
inline constexpr int adDecimal = 14;
inline constexpr int adTinyInt = 16;
inline constexpr int adUnsignedTinyInt = 17;
inline constexpr int adUnsignedSmallInt = 18;
inline constexpr int adUnsignedInt = 19;
inline constexpr int adBigInt = 20;
inline constexpr int adUnsignedBigInt = 21;
inline constexpr int adGUID = 72;
inline constexpr int adBinary = 128;
inline constexpr int adChar = 129;
inline constexpr int adWChar = 130;
inline constexpr int adNumeric = 131;
inline constexpr int adDBDate = 133;
inline constexpr int adDBTime = 134;
inline constexpr int adDBTimeStamp = 135;
inline constexpr int adVarChar = 200;
inline constexpr int adLongVarChar = 201;
inline constexpr int adVarWChar = 202;
inline constexpr int adLongVarWChar = 203;
inline constexpr int adVarBinary = 204;
inline constexpr int adLongVarBinary = 205;

// Field attributes.
inline constexpr int adFldUnspecified = -1;
inline constexpr int adFldUpdatable = 0x4;
inline constexpr int adFldFixed = 0x10;
inline constexpr int adFldIsNullable = 0x20;
inline constexpr int adFldMayBeNull = 0x40;
inline constexpr int adFldLong = 0x80;

// Recordset.AbsolutePosition when there is no current record.
inline constexpr int adPosUnknown = -1;
inline constexpr int adPosBOF = -2;
inline constexpr int adPosEOF = -3;

}  // namespace korrin::data
