#include "tree/GlMeshSink.h"

MeshSinkFactory& GlMeshSinks() {
    // Never destroyed: its shared buffer is released by the last tree, while
    // the context still exists.
    static GlMeshSinkFactory* factory = new GlMeshSinkFactory();
    return *factory;
}
