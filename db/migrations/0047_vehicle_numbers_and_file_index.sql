-- Stock numbers are drawn through the pool's one numbering function (sessions cannot write the
-- counter themselves), skipping numbers a vehicle of the pool already carries.


SELECT public.declare_owner('cardamage', 'none');
SELECT public.declare_owner('qx_partslist', 'none');
SELECT public.declare_owner('s3file', 'pool');
