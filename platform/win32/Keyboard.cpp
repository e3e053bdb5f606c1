// implemented in a following step
