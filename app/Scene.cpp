/*
 * Builds, draws and releases the demo scene, held in file-local pointers. SetUpScene starts the
 * engine, installs the close-key hook, aims a new camera at the origin, compiles the program and
 * generates each tree with its preset textures. OnDisplay draws each tree moved to its slot and
 * then steps the camera. OnClose deletes everything and nulls the pointers, so OnDisplay
 * afterwards skips the trees and the camera.
 */
#include "app/Scene.h"

#include <GL/glew.h>

#include "app/Camera.h"
#include "app/EngineLifecycle.h"
#include "app/Input.h"
#include "app/SceneShaders.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/graphics/Resource.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/UniformManager.h"
#include "tree/GlMeshSink.h"
#include "tree/Tree.h"

const SceneTreeSlot SceneTreeSlots[kSceneTreeCount] = {
    {TreePreset::Oak, Vec3(-10.0f, 0.0f, 0.0f)},
    {TreePreset::Birch, Vec3(10.0f, 0.0f, 0.0f)},
    {TreePreset::Beech, Vec3(0.0f, 0.0f, 10.0f)},
    {TreePreset::Spruce, Vec3(0.0f, 0.0f, -10.0f)},
};

const Vec3 SceneCameraStart(0.0f, 20.0f, -20.0f);
const Vec3 SceneCameraTarget(0.0f, 0.0f, 0.0f);

namespace {

Shader* program = nullptr;
Camera* camera = nullptr;
Tree* trees[kSceneTreeCount] = {};

// Every texture read on unit 0 goes through the sampler with linear,
// nearest-mipmap filtering and repeat wrapping.
constexpr int kSceneSamplerFilter = 1;
constexpr int kSceneSamplerWrap = 0;

void CreateCamera() {
    camera = new Camera();
    camera->Position = SceneCameraStart;
    camera->LookAt(SceneCameraTarget);
    camera->MoveSpeed = kSceneMoveSpeed;
    // This Update sets LastClock, so the first frame's dt counts from set-up rather than from
    // clock zero; it also normalises the Up that LookAt left unnormalised.
    camera->Update();  // starts the camera's clock; no key is down yet
}

void AssignTexture(VyE::Graphic::Material::Texture*& slot, const char* path) {
    // Releasing an occupied slot first keeps a reassigned texture from holding on to the old one.
    if (slot != nullptr) VyE::ResourceManager::ReleaseResource(slot);
    slot = LoadTexture(path);
}

Tree* BuildTree(int number, TreePreset preset) {
    Tree* tree = new Tree();
    tree->meshSinks = &GlMeshSinks();
    ApplyTreePreset(tree->parameters, preset);
    const TreePresetInfo& info = GetTreePresetInfo(preset);
    AssignTexture(tree->barkTexture, info.barkTexture);
    AssignTexture(tree->leafTexture, info.leafTexture);
    tree->Generate();
    LogInfo("Tree %d generated", number);
    // Cylindrical triangulation runs only after a successful generation; the leaves are built
    // either way.
    if (tree->IsGenerated()) tree->TriangulateCylindrical(kSceneRingScale);
    tree->BuildLeaves();
    LogInfo("Tree %d triangulated", number);
    return tree;
}

}  // namespace

void SetUpScene() {
    InitEngine();
    KeyDownHook = OnSceneKeyDown;
    RenderStateCache::SetSampleShading(true);
    CreateCamera();
    program = LoadShaderProgram(SceneVertexShaderSource, SceneFragmentShaderSource);
    for (int i = 0; i < kSceneTreeCount; ++i) trees[i] = BuildTree(i + 1, SceneTreeSlots[i].preset);
    RenderStateCache::BindSampler0(RenderStateCache::Sampler(kSceneSamplerFilter, kSceneSamplerWrap));
}

void OnSceneKeyDown(int binding) {
    if (binding == kSceneCloseKey) Window::RequestClose();
}

void OnDisplay() {
    RenderStateCache::SetDepthWrite(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderStateCache::UseProgram(program);
    for (int i = 0; i < kSceneTreeCount; ++i) {
        if (trees[i] == nullptr) continue;
        const Vec3& place = SceneTreeSlots[i].place;
        UniformManager::SetMatrix(UniformManager::ObjectWorld, Matrix::Translation(place.x, place.y, place.z));
        // Committing per tree makes each draw see its own world matrix rather than the last one
        // set.
        UniformManager::CommitChanges();
        trees[i]->Draw();
    }
    // The step lands after drawing, and its result reaches the shaders at the next frame tick's
    // upload.
    if (camera != nullptr) camera->Update();
}

void OnClose() {
    delete program;
    program = nullptr;
    for (Tree*& tree : trees) {
        delete tree;
        tree = nullptr;
    }
    delete camera;
    camera = nullptr;
}
