// Date and angle helpers.
