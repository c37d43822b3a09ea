// Filled by the Set Case run.
