// replaced as the platform layer is written
