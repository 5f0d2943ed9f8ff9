// The module, property, resource, input, object and sound services of the
// facade, and the action groups.
#include "engine/core/object/GameObject.h"

#include "engine/core/util/GameCore.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/resource/ResourceModule.h"

namespace {

// The dynamic_cast answers null both for a module that is not there and for one of another type
// under that id, so callers need a single null test.
template <typename M>
M* ModuleOf(GameCore* core, int32_t id) {
  return core ? dynamic_cast<M*>(core->GetModule(id)) : nullptr;
}

}  // namespace

ObjectModule* GameObject::GetObjectModule() const {
  return ModuleOf<ObjectModule>(GetCore(), kObjectModuleId);
}
ResourceModule* GameObject::GetResourceModule() const {
  return ModuleOf<ResourceModule>(GetCore(), kResourceModuleId);
}
MusicModule* GameObject::GetMusicModule() const {
  return ModuleOf<MusicModule>(GetCore(), kMusicModuleId);
}
InputModule* GameObject::GetInputModule() const {
  return ModuleOf<InputModule>(GetCore(), kInputModuleId);
}

// Target and code are read from the properties at each call, so a changed property redirects the
// next report. Both must be above 0, which also means the casts to unsigned keep their values.
void GameObject::SendAppEvent(intptr_t param, intptr_t data) {
  const int32_t target = GetIntProperty(kPropReportObjectId);
  const int32_t code = GetIntProperty(kPropReportEventCode);
  // Unset (-1) or missing core (-2) is no report target either.
  if (target <= 0 || code <= 0) return;
  EventRecord e = MakeEventRecord(static_cast<uint32_t>(target), static_cast<uint32_t>(code), param, data);
  SendEvent(&e);
}

// The stop request is only posted, so actions on the board end when the object module handles the
// message, while the deactivation happens within this call. The board is not destroyed here.
void GameObject::HideSystemBoard() {
  SceneObject* board = GetSystemBoard();
  if (!board) return;
  StopObjectActions(board->GetId());
  board->Deactivate();
  board->Refresh();
}

SceneObject* GameObject::GetSystemBoard() { return FindByName(kSystemBoardName); }

// Writes to out in both cases and answers the same pointer in the fallback; without an object
// module the caller gets a default rectangle, not null.
EngineRect* GameObject::GetViewRect(EngineRect* out) const {
  if (ObjectModule* objects = GetObjectModule()) return objects->GetViewRect(out);
  *out = EngineRect();
  return out;
}

uint32_t GameObject::GetTime() const { return GetCore() ? GetCore()->GetTime() : 0; }

void GameObject::SetIntProperty(int32_t key, int32_t value) {
  if (GetCore()) GetCore()->SetIntProperty(key, value);
}

int32_t GameObject::GetIntProperty(int32_t key) const {
  return GetCore() ? GetCore()->GetIntProperty(key) : -2;
}

void GameObject::SetStringProperty(int32_t key, const char* text) {
  if (GetCore()) GetCore()->SetStringProperty(key, text);
}

const char* GameObject::GetStringProperty(int32_t key) const {
  return GetCore() ? GetCore()->GetStringProperty(key) : nullptr;
}

// Answers 0 when the module, an argument or the resulting key is missing. The key is a local that
// AddFile may fill, so only its first word is handed back, by value.
uint32_t GameObject::AddResourceFile(const char* path, const char* name) {
  ResourceModule* resources = GetResourceModule();
  if (!resources || !path || !name) return 0;
  NameKey key;
  NameKey* got = resources->AddFile(&key, path, name);
  return got ? got->rs : 0;
}

// The path travels as a bare pointer in the message word. SendMessage is used rather than
// PostMessage because a queued message could outlive the caller's string.
void GameObject::LoadResourceDirectory(const char* path) {
  if (GetCore() && path) {
    GetCore()->SendMessage(kResourceModuleId, kMsgRegisterDirectory, reinterpret_cast<MessageWord>(path), 0);
  }
}

void GameObject::LoadResourcePack(const char* path) {
  if (GetCore() && path) {
    GetCore()->SendMessage(kResourceModuleId, kMsgLoadPackFile, reinterpret_cast<MessageWord>(path), 0);
  }
}

// The size goes along as the second message word, since the block pointer alone gives the reader
// no bound.
void GameObject::LoadResourcePackImage(const uint8_t* block, uint32_t size) {
  if (GetCore() && block) {
    GetCore()->SendMessage(kResourceModuleId, kMsgLoadPackMemory, reinterpret_cast<MessageWord>(block), size);
  }
}

// Contains is asked first, so an unregistered name answers null without reaching GetData.
uint8_t* GameObject::GetResourceData(const char* name) {
  ResourceModule* resources = GetResourceModule();
  if (!resources || !name) return nullptr;
  const NameKey key = MakeNameKey(name);
  return resources->Contains(key) ? resources->GetData(key) : nullptr;
}

void GameObject::RepaintAll() {
  if (ObjectModule* objects = GetObjectModule()) objects->RepaintAll();
}

void GameObject::SubscribeInput(uint32_t source, const EventRecord& route) {
  if (InputModule* input = GetInputModule()) input->SubscribeListener(source, route);
}

void GameObject::UnsubscribeInput(uint32_t source) {
  if (InputModule* input = GetInputModule()) input->UnsubscribeListener(source);
}

uint32_t GameObject::SetInputListener(uint32_t id) {
  InputModule* input = GetInputModule();
  return input ? input->SetListener(id) : 0;
}

void GameObject::SetModalObject(uint32_t id) {
  if (InputModule* input = GetInputModule()) input->SetModalObject(id);
}

void GameObject::RefreshPointer() {
  if (InputModule* input = GetInputModule()) input->RefreshPointer();
}

SceneObject* GameObject::CreateObject() {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->CreateSceneObject(this) : nullptr;
}

SceneObject* GameObject::CreatePicture(const ImageInfo* image) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->CreatePicture(image, this) : nullptr;
}

SceneObject* GameObject::CreateCanvas(int32_t width, int32_t height, uint32_t backColor) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->CreateCanvas(width, height, backColor, this) : nullptr;
}

SceneObject* GameObject::FindByName(const char* name) const {
  ObjectModule* objects = GetObjectModule();
  return objects && name ? objects->FindByName(name) : nullptr;
}

SceneObject* GameObject::FindById(uint32_t id) const {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->FindById(id) : nullptr;
}

// With deferred false the object is gone when this returns, and the caller's pointer must not be
// used again. With deferred true the pointer outlives the call, which is what an object's own
// event handler needs.
void GameObject::DestroyObject(SceneObject* object, bool deferred) {
  if (!object || !GetCore()) return;
  if (!deferred) {
    GetCore()->SendMessage(kObjectModuleId, kMsgRemoveObject, reinterpret_cast<MessageWord>(object), 0);
    return;
  }
  // The object goes inactive now; StartDestroy then queues a removal that carries the id instead
  // of this pointer.
  object->Deactivate();
  object->Refresh();
  StartDestroy(object, nullptr);
}

// 0 stands for no channel, the same answer as without a music module.
uint32_t GameObject::PlaySound(const char* name, int32_t repeats, const EventRecord* done) {
  MusicModule* music = GetMusicModule();
  return music ? music->PlaySound(name, repeats, done) : 0;
}

void GameObject::StopSound(uint32_t channel) {
  if (MusicModule* music = GetMusicModule()) music->Stop(channel);
}

void GameObject::PlayChannel(uint32_t channel, int32_t restart) {
  if (MusicModule* music = GetMusicModule()) music->Play(channel, restart);
}

void GameObject::PauseSound(uint32_t channel) {
  if (MusicModule* music = GetMusicModule()) music->Pause(channel);
}

void GameObject::UnloadSound(const char* name) {
  if (MusicModule* music = GetMusicModule()) music->UnloadSound(name);
}

void GameObject::StopAllSounds() {
  if (MusicModule* music = GetMusicModule()) music->StopAll();
}

void GameObject::SetSilent(uint32_t flag) {
  if (MusicModule* music = GetMusicModule()) music->SetSilent(flag);
}

// The group is created now but opened only when the object module handles the message. Starters
// post their records to the same module, so those called after this and before NextGroup or
// EndGroup are meant for this group. The returned pointer is what StopGroup takes.
ActionGroup* GameObject::BeginGroup() {
  ObjectModule* objects = GetObjectModule();
  ActionGroup* g = objects ? objects->NewGroup() : nullptr;
  // A group exists only if the object module was found through the core, so GetCore() needs no
  // test of its own here.
  if (g) GetCore()->PostMessage(kObjectModuleId, kMsgBeginGroup, reinterpret_cast<MessageWord>(g), 0);
  return g;
}

ActionGroup* GameObject::NextGroup() {
  ObjectModule* objects = GetObjectModule();
  ActionGroup* g = objects ? objects->NewGroup() : nullptr;
  if (g) GetCore()->PostMessage(kObjectModuleId, kMsgNextGroup, reinterpret_cast<MessageWord>(g), 0);
  return g;
}

void GameObject::EndGroup() {
  if (GetCore()) GetCore()->PostMessage(kObjectModuleId, kMsgEndGroup, 0, 0);
}

// The pointer waits in the message queue until a later tick, so the group may still run for a
// while after this returns.
void GameObject::StopGroup(ActionGroup* group) {
  if (GetCore() && group) {
    GetCore()->PostMessage(kObjectModuleId, kMsgStopGroup, reinterpret_cast<MessageWord>(group), 0);
  }
}

// Works by id rather than by pointer, so nothing in the queued message refers to the object's
// memory.
void GameObject::StopObjectActions(uint32_t id) {
  if (GetCore()) GetCore()->PostMessage(kObjectModuleId, kMsgStopTargetActions, static_cast<MessageWord>(id), 0);
}

// Takes the id a starter returned, but only its low 32 bits go into the message: 0x100000005 is
// sent as 5. An id of 0, a refused start, is posted like any other.
void GameObject::StopAction(uint64_t actionId) {
  if (GetCore()) {
    GetCore()->PostMessage(kObjectModuleId, kMsgStopAction,
                           static_cast<MessageWord>(static_cast<uint32_t>(actionId)), 0);
  }
}

void GameObject::SetCursor(intptr_t cursor) {
  if (InputModule* input = GetInputModule()) input->SetCursor(cursor);
}

// A file that cannot be loaded gives 0 and leaves the present cursor in place.
void GameObject::LoadCursorFile(const char* path) {
  if (!path) return;
  const intptr_t cursor = LoadCursorFromFilePath(path);
  if (cursor) SetCursor(cursor);
}

void GameObject::ShowCursor(bool show) {
  if (InputModule* input = GetInputModule()) input->ShowCursor(show ? 1 : 0);
}

uint32_t GameObject::SetFocusObject(uint32_t id) {
  InputModule* input = GetInputModule();
  return input ? input->SetFocusObject(id) : 0;
}

// Goes through the virtual SetInputListener, so a subclass that overrides that one changes this
// call too.
uint32_t GameObject::ReplaceInputListener(uint32_t id) { return SetInputListener(id); }

// Without an input module out is reset to a default state, so the caller never reads what was in
// it before.
InputState* GameObject::GetInputState(InputState* out) const {
  InputModule* input = GetInputModule();
  if (input) return input->GetInputState(out);
  *out = InputState();
  return out;
}
