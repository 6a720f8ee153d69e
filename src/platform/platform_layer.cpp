// The platform layer. Its classes are added to this folder; the build picks them up by folder.
