// Filled by the option store.
