// Placeholder so the app library has a source until the frame lands.
namespace VyE { int AppVersion() { return 1; } }
