# Sources of this part of the model, relative to model/.
list(APPEND QBX_MODEL_SOURCES)
