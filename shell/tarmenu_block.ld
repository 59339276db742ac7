/* The configuration block at the front of TARMENU.EXE, where the set-up
   program looks for its marker (within the first 32000 bytes). */
SECTIONS
{
  .tarvel_config : { KEEP(*(.tarvel_config)) }
}
INSERT AFTER .interp;
