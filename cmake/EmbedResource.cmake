# arbolith_embed_resource(target NAME id TYPE id FILE path)
# Filled in by the file engine's resource support.
