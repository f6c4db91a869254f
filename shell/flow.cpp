// Placeholder until the main flow lands.
