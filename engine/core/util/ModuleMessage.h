// Module ids, module message numbers and the results of the engine's module
// protocol. Message parameters are pointer-sized words: many carry pointers.
#pragma once

#include <cstdint>

using MessageWord = intptr_t;

enum ModuleId : int32_t {
  kCoreAddress = 0,            // core commands
  kResourceModuleId = 1001,
  kObjectModuleId = 1002,
  kPaintModuleId = 1003,
  kMusicModuleId = 1004,
  kInputModuleId = 1005,
  kNotificationAddress = 1010,  // error reports; answered only by a module with this id
};

enum ModuleMessage : uint32_t {
  // Reports to kNotificationAddress.
  kMsgModuleFault = 1002,        // pointer to the module id, or to an error text, or 0
  kMsgModuleIdClash = 1003,      // pointer to the id
  kMsgModuleInitFailed = 1004,   // pointer to the id
  kMsgQueueOverflow = 1005,      // the module id itself
  kMsgDisplayUnsupported = 1006,
  // Core commands (target 0).
  kMsgEnableModule = 1008,   // pointer to a module id
  kMsgDisableModule = 1009,  // pointer to a module id
  kMsgLoadModule = 1010,     // the module: loaded not enabled, guarded
  kMsgUnloadModule = 1011,   // pointer to a module id
  // ObjectModule (1002).
  kMsgRemoveObject = 1015,
  kMsgDeliverPooledEvent = 1016,
  kMsgDeliverEvent = 1017,
  kMsgQueueEvent = 1018,
  kMsgDeliverHeapEvent = 1019,
  kMsgDeliverInputEvent = 1020,
  kMsgObjectChanged = 1021,
  kMsgNoEffect = 1022,
  kMsgAddAction = 1023,
  kMsgBeginGroup = 1024,
  kMsgNextGroup = 1025,
  kMsgEndGroup = 1026,
  kMsgStopAction = 1027,
  kMsgStopGroup = 1028,
  kMsgStopTargetActions = 1029,
  kMsgRepaintAll = 1030,
  // PaintModule (1003).
  kMsgPaintFrame = 1033,
  kMsgPaintWindow = 1034,
  kMsgFreeImageRecord = 1035,
  // ResourceModule (1001).
  kMsgRegisterFile = 1038,
  kMsgRegisterDirectory = 1039,
  kMsgLoadPackFile = 1040,
  kMsgLoadPackMemory = 1041,
  // InputModule (1005).
  kMsgFreeInputData = 1044,
  kMsgInputOn = 1045,
  kMsgInputOff = 1046,
};

// Window message of the MIDI player to its owner (WM_USER + 23); not a
// module message.
constexpr uint32_t kMidiOwnerWindowMessage = 1047;

// Results of loading and unloading, and the answer of a handled message.
constexpr int32_t LUMENVAR_RETURN_OK = 10000;
constexpr int32_t LUMENVAR_RETURN_MODULE_CRASH = -99999;
constexpr int32_t LUMENVAR_RETURN_MODULE_NOT_FOUND = -99998;
constexpr int32_t LUMENVAR_RETURN_MODULE_INITIAL_FAILD = -99997;
constexpr int32_t kMessageHandled = 10000;

// One message: target id, number and the two parameter words.
struct ModuleMessageEntry {
  int32_t target = 0;
  uint32_t msg = 0;
  MessageWord wparam = 0;
  MessageWord lparam = 0;
};
