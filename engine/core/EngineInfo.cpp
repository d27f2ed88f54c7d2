// Placeholder so the engine library has a source until the spine lands.
namespace VyE { int EngineVersion() { return 1; } }
